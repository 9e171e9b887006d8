// Mends the LV2 metadata JUCE's export writes, so that what hosts read is
// true and lv2_validate finds nothing to report:
// - scale points of enumerated parameters get the values the plug-in accepts
//   (the choice index), not normalised fractions: JUCE writes lv2:minimum 0
//   and lv2:maximum N-1 but scale points at k/(N-1), so hosts show the wrong item;
// - a parameter whose stored value is measured in dB, % or Hz gets its
//   units:unit, so hosts show the unit beside the value; one whose value is a
//   position with the quantity only in its text (Boost's frequency) gets none;
// - parameters lose JUCE's lv2:portProperty lv2:enumeration / lv2:toggled:
//   the LV2 core gives that property to ports only, and a parameter is not
//   one. Hosts still find a choice's items in its scale points. (JUCE's own
//   LV2 hosting reads a choice from that property alone, so it shows such a
//   parameter as a number; the plug-in's own editor is unaffected);
// - the version goes into dsp.ttl and manifest.ttl as a release: LV2 treats a
//   minor version of zero, or an odd minor or micro version, as a development
//   build, so X.Y.Z becomes minor 2 * (100 X + Y), micro 2 Z (1.0.1 -> 200.2),
//   a rule that keeps every later release greater;
// - the plug-in is also a doap:Project (which its maintainer and release
//   belong to), and an empty maintainer address is left out;
// - the single "Default" program JUCE lists as a preset is not exported: it
//   would change nothing when applied;
// - ui.ttl lists ui:noUserResize only as a feature and opts:interface only as
//   extension data, as the two are defined.
//
//   lv2-scale-points fix   dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z] [--ui ui.ttl]
//   lv2-scale-points check dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z] [--ui ui.ttl]
//
// FILE is the parameter list of `ravlok-render --list-params` (tab-separated:
// index, id, name, range ending in the unit, default, default text). Fixing
// twice changes nothing; check exits 1 if any file is not as fixing leaves it.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Parameter descriptions are separated by blank lines.
std::vector<std::string> splitBlocks (const std::string& text)
{
    std::vector<std::string> blocks;
    std::string current;
    std::istringstream in (text);
    std::string line;

    while (std::getline (in, line))
    {
        current += line + "\n";

        if (line.empty())
        {
            blocks.push_back (current);
            current.clear();
        }
    }

    if (! current.empty())
        blocks.push_back (current);

    return blocks;
}

bool findNumber (const std::string& block, const std::string& key, double& value)
{
    const std::regex pattern (key + "\\s+([-+0-9.eE]+)");
    std::smatch match;

    if (! std::regex_search (block, match, pattern))
        return false;

    value = std::stod (match[1].str());
    return true;
}

const std::regex valuePattern ("(rdf:value\\s+)([-+0-9.eE]+)");

std::string formatNumber (double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

bool checkBlock (const std::string& block, std::string& problem);

// Returns the block with its scale point values mapped onto [minimum, maximum];
// a block that is already right is left alone, so fixing twice changes nothing.
std::string fixBlock (const std::string& block)
{
    double minimum = 0, maximum = 0;
    std::string problem;

    if (checkBlock (block, problem))
        return block;

    if (block.find ("lv2:scalePoint") == std::string::npos || ! findNumber (block, "lv2:minimum", minimum)
        || ! findNumber (block, "lv2:maximum", maximum))
        return block;

    std::string result;
    auto begin = block.cbegin();

    for (std::sregex_iterator it (block.begin(), block.end(), valuePattern), end; it != end; ++it)
    {
        const auto& match = *it;
        const auto normalised = std::stod (match[2].str());
        const auto value = std::round (minimum + normalised * (maximum - minimum));

        result.append (begin, match[0].first);
        result += match[1].str() + formatNumber (value);
        begin = match[0].second;
    }

    result.append (begin, block.cend());
    return result;
}

bool checkBlock (const std::string& block, std::string& problem)
{
    double minimum = 0, maximum = 0;

    if (block.find ("lv2:scalePoint") == std::string::npos)
        return true;

    if (! findNumber (block, "lv2:minimum", minimum) || ! findNumber (block, "lv2:maximum", maximum))
    {
        problem = "scale points without a range";
        return false;
    }

    std::vector<double> values;
    for (std::sregex_iterator it (block.begin(), block.end(), valuePattern), end; it != end; ++it)
        values.push_back (std::stod ((*it)[2].str()));

    const auto expectedCount = (size_t) std::lround (maximum - minimum) + 1;

    if (values.size() != expectedCount)
    {
        problem = "expected " + std::to_string (expectedCount) + " scale points, found " + std::to_string (values.size());
        return false;
    }

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (values[i] != minimum + (double) i)
        {
            problem = "scale point " + std::to_string (i) + " has value " + formatNumber (values[i]) + ", expected "
                      + formatNumber (minimum + (double) i);
            return false;
        }
    }

    return true;
}
// Parameter id -> LV2 unit name, from the renderer's parameter list.
std::map<std::string, std::string> readUnits (const std::string& path, bool& ok)
{
    std::map<std::string, std::string> units;
    std::ifstream in (path);
    ok = static_cast<bool> (in);
    std::string line;

    while (std::getline (in, line))
    {
        std::vector<std::string> fields;
        std::istringstream fieldStream (line);
        std::string field;

        while (std::getline (fieldStream, field, '\t'))
            fields.push_back (field);

        if (fields.size() < 6 || fields[0] == "index")
            continue;

        // A value whose text is another quantity (a position shown as hertz)
        // has no unit of its own.
        if (std::strtod (fields[4].c_str(), nullptr) != std::strtod (fields[5].c_str(), nullptr))
            continue;

        const auto& range = fields[3];
        const auto endsWith = [&range] (const std::string& suffix)
        { return range.size() > suffix.size() && range.compare (range.size() - suffix.size(), suffix.size(), suffix) == 0; };

        if (endsWith (" dB"))
            units[fields[1]] = "db";
        else if (endsWith (" %"))
            units[fields[1]] = "pc";
        else if (endsWith (" Hz"))
            units[fields[1]] = "hz";
    }

    return units;
}

// The parameter a block describes, or "" for any other block.
std::string parameterOf (const std::string& block)
{
    static const std::regex pattern ("^plug:([A-Za-z0-9_]+)\\s*\\n\\s*a lv2:Parameter");
    std::smatch match;
    return std::regex_search (block, match, pattern) ? match[1].str() : std::string();
}

std::string withoutPortProperties (const std::string& block)
{
    static const std::regex declared ("\tlv2:portProperty [^\n]*\n");
    return std::regex_replace (block, declared, "");
}

std::string withUnit (const std::string& block, const std::string& unit)
{
    static const std::regex declared ("\tunits:unit [^\n]*\n");
    const std::string anchor = "\trdfs:range atom:Float ;\n";
    const auto cleared = std::regex_replace (block, declared, "");
    const auto at = cleared.find (anchor);

    if (unit.empty() || at == std::string::npos)
        return cleared;

    return cleared.substr (0, at + anchor.size()) + "\tunits:unit units:" + unit + " ;\n" + cleared.substr (at + anchor.size());
}

// The LV2 minor and micro version of a release X.Y.Z.
std::pair<long, long> lv2Version (const std::string& version)
{
    std::vector<long> parts;
    std::istringstream in (version);
    std::string part;

    while (std::getline (in, part, '.'))
        parts.push_back (std::atol (part.c_str()));

    parts.resize (3, 0);
    return { 2 * (100 * parts[0] + parts[1]), 2 * parts[2] };
}

// Sets (or, in a manifest without them, adds) the plug-in's version lines.
std::string withVersion (const std::string& text, const std::string& version)
{
    const auto [minor, micro] = lv2Version (version);
    const auto lines = "\tlv2:minorVersion " + std::to_string (minor) + " ;\n\tlv2:microVersion " + std::to_string (micro) + " ;\n";
    static const std::regex existing ("\tlv2:minorVersion [0-9]+ ;\n\tlv2:microVersion [0-9]+ ;\n");

    if (std::regex_search (text, existing))
        return std::regex_replace (text, existing, lines);

    const std::string anchor = "\ta lv2:Plugin ;\n";
    const auto at = text.find (anchor);
    return at == std::string::npos ? text : text.substr (0, at + anchor.size()) + lines + text.substr (at + anchor.size());
}

bool hasReleaseVersion (const std::string& text, const std::string& version, std::string& problem)
{
    static const std::regex lines ("lv2:minorVersion ([0-9]+) ;\n\tlv2:microVersion ([0-9]+) ;");
    std::smatch match;

    if (! std::regex_search (text, match, lines))
    {
        problem = "no lv2:minorVersion/lv2:microVersion";
        return false;
    }

    const auto minor = std::atol (match[1].str().c_str()), micro = std::atol (match[2].str().c_str());

    if (std::make_pair (minor, micro) != lv2Version (version) || minor == 0 || minor % 2 != 0 || micro % 2 != 0)
    {
        problem = "version " + match[1].str() + "." + match[2].str() + " is not the release version of " + version;
        return false;
    }

    return true;
}

// The plug-in's own description in dsp.ttl.
std::string withPluginMended (const std::string& block)
{
    if (block.find ("\ta lv2:Plugin ;\n") == std::string::npos || block.find ("doap:maintainer") == std::string::npos)
        return block;

    auto mended = block;
    const std::string type = "\ta lv2:Plugin ;\n", project = "\ta lv2:Plugin , doap:Project ;\n";
    mended.replace (mended.find (type), type.size(), project);
    return std::regex_replace (mended, std::regex ("\t\tfoaf:mbox <> ;\n"), "");
}

// Removes one item from a property's list of objects written one per line
// ("\tproperty\n\t\titem ,\n ... \t\tlast ;\n"); a list left empty goes too.
std::string withoutListItem (const std::string& text, const std::string& property, const std::string& item)
{
    const auto head = "\t" + property + "\n";
    const auto start = text.find (head);

    if (start == std::string::npos)
        return text;

    std::vector<std::string> items;
    auto position = start + head.size();
    std::string ending;

    while (position < text.size() && text.compare (position, 2, "\t\t") == 0)
    {
        const auto lineEnd = text.find ('\n', position);
        auto line = text.substr (position + 2, lineEnd - position - 2);
        ending = line.substr (line.size() - 2); // " ," or " ;"
        items.push_back (line.substr (0, line.size() - 2));
        position = lineEnd + 1;

        if (ending == " ;")
            break;
    }

    std::vector<std::string> kept;
    for (const auto& i : items)
        if (i != item)
            kept.push_back (i);

    if (kept.size() == items.size())
        return text;

    std::string list;
    for (size_t i = 0; i < kept.size(); ++i)
        list += "\t\t" + kept[i] + (i + 1 < kept.size() ? " ,\n" : " ;\n");

    return text.substr (0, start) + (kept.empty() ? std::string() : head + list) + text.substr (position);
}

std::string withUiMended (const std::string& ui)
{
    return withoutListItem (withoutListItem (ui, "lv2:extensionData", "ui:noUserResize"), "lv2:optionalFeature", "opts:interface");
}

// The manifest without JUCE's program presets.
std::string withoutPrograms (const std::string& manifest)
{
    std::string kept;

    for (const auto& block : splitBlocks (manifest))
        if (block.find ("\ta pset:Preset ;\n") == std::string::npos)
            kept += block;

    return kept;
}

bool readFile (const std::string& path, std::string& text)
{
    std::ifstream in (path);

    if (! in)
    {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }

    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::trunc);
    out << text;
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    const auto usage = []
    {
        std::cerr << "usage: lv2-scale-points fix|check dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z] [--ui ui.ttl]\n";
        return 2;
    };

    if (argc < 3 || (std::string (argv[1]) != "fix" && std::string (argv[1]) != "check"))
        return usage();

    const std::string mode = argv[1], path = argv[2];
    std::string paramsPath, manifestPath, version, uiPath;

    for (int i = 3; i < argc; i += 2)
    {
        if (i + 1 >= argc)
            return usage();

        const std::string option = argv[i], value = argv[i + 1];

        if (option == "--params")
            paramsPath = value;
        else if (option == "--manifest")
            manifestPath = value;
        else if (option == "--version")
            version = value;
        else if (option == "--ui")
            uiPath = value;
        else
            return usage();
    }

    if (manifestPath.empty() != version.empty())
        return usage();

    std::string text, manifest, ui;
    if (! readFile (path, text) || (! manifestPath.empty() && ! readFile (manifestPath, manifest))
        || (! uiPath.empty() && ! readFile (uiPath, ui)))
        return 2;

    std::map<std::string, std::string> units;
    if (! paramsPath.empty())
    {
        bool ok = false;
        units = readUnits (paramsPath, ok);

        if (! ok || units.empty())
        {
            std::cerr << "no parameter units in " << paramsPath << "\n";
            return 2;
        }
    }

    const auto fixDsp = [&] (const std::string& original)
    {
        std::string fixed;

        for (const auto& block : splitBlocks (original))
        {
            auto mended = withPluginMended (fixBlock (block));

            if (const auto parameter = parameterOf (block); ! parameter.empty())
            {
                mended = withoutPortProperties (mended);

                if (! paramsPath.empty())
                {
                    const auto unit = units.find (parameter);
                    mended = withUnit (mended, unit != units.end() ? unit->second : std::string());
                }
            }

            fixed += mended;
        }

        return version.empty() ? fixed : withVersion (fixed, version);
    };

    const auto fixManifest = [&] (const std::string& original)
    { return withVersion (withoutPrograms (original), version); };

    if (mode == "fix")
    {
        const auto ok = writeFile (path, fixDsp (text)) && (manifestPath.empty() || writeFile (manifestPath, fixManifest (manifest)))
                        && (uiPath.empty() || writeFile (uiPath, withUiMended (ui)));
        return ok ? 0 : 1;
    }

    int failures = 0, checked = 0, withUnits = 0;
    const auto fail = [&failures] (const std::string& file, const std::string& problem)
    {
        std::cerr << file << ": " << problem << "\n";
        ++failures;
    };

    for (const auto& block : splitBlocks (text))
    {
        std::string problem;
        if (block.find ("lv2:scalePoint") != std::string::npos)
            ++checked;

        if (! checkBlock (block, problem))
            fail (path, problem + " in:\n" + block);

        const auto parameter = parameterOf (block);

        if (! parameter.empty() && block.find ("lv2:portProperty") != std::string::npos)
            fail (path, parameter + " declares a port property, which only ports have");

        if (parameter.empty() || paramsPath.empty())
            continue;

        // Every declared unit must be the unit of the stored value, and every such unit declared.
        static const std::regex declared ("\tunits:unit units:([a-z]+) ;");
        std::smatch match;
        const auto unit = units.find (parameter);
        const auto expected = unit != units.end() ? unit->second : std::string ("none");
        const auto found = std::regex_search (block, match, declared) ? match[1].str() : std::string ("none");

        if (found != expected)
            fail (path, parameter + " declares unit " + found + ", its value is in " + expected);
        else if (found != "none")
            ++withUnits;
    }

    if (! paramsPath.empty() && withUnits != (int) units.size())
        fail (path, std::to_string (units.size()) + " parameters have a unit, " + std::to_string (withUnits) + " declare it");

    if (fixDsp (text) != text)
        fail (path, "not as the fix leaves it (the project, or the maintainer's address)");

    if (! version.empty())
    {
        for (const auto& [name, content] : { std::pair { path, text }, std::pair { manifestPath, manifest } })
            if (std::string problem; ! hasReleaseVersion (content, version, problem))
                fail (name, problem);

        if (manifest.find ("pset:Preset ;") != std::string::npos)
            fail (manifestPath, "lists a program preset");

        if (fixManifest (manifest) != manifest)
            fail (manifestPath, "not as the fix leaves it");
    }

    if (! uiPath.empty() && withUiMended (ui) != ui)
        fail (uiPath, "ui:noUserResize as extension data or opts:interface as a feature");

    std::cout << checked << " enumerated parameters and " << withUnits << " units checked";
    if (! version.empty())
    {
        const auto [minor, micro] = lv2Version (version);
        std::cout << ", version " << version << " as " << minor << "." << micro;
    }
    std::cout << ", " << failures << " wrong\n";
    return failures == 0 && checked > 0 ? 0 : 1;
}
