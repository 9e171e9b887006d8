// Mends the LV2 metadata JUCE's export writes:
// - scale points of enumerated parameters get the values the plug-in accepts
//   (the choice index), not normalised fractions: JUCE writes lv2:minimum 0
//   and lv2:maximum N-1 but scale points at k/(N-1), so hosts show the wrong item;
// - every parameter measured in dB, % or Hz gets its units:unit, so hosts
//   show the unit beside the value;
// - manifest.ttl gets the plug-in's version, which hosts read when they
//   discover bundles (JUCE writes it into dsp.ttl only).
//
//   lv2-scale-points fix   dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z]
//   lv2-scale-points check dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z]
//
// FILE is the parameter list of `ravlok-render --list-params` (tab-separated:
// index, id, name, range ending in the unit, default, default text). Fixing
// twice changes nothing; check exits 1 on the first kind of fault it finds.

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Block
{
    std::string text;
};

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

        if (fields.size() < 4 || fields[0] == "index")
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

std::string withUnit (const std::string& block, const std::string& unit)
{
    const std::string anchor = "\trdfs:range atom:Float ;\n";
    const auto at = block.find (anchor);

    if (block.find ("units:unit") != std::string::npos || at == std::string::npos)
        return block;

    return block.substr (0, at + anchor.size()) + "\tunits:unit units:" + unit + " ;\n" + block.substr (at + anchor.size());
}

std::pair<std::string, std::string> minorAndMicro (const std::string& version)
{
    // As JUCE counts them: the last two parts of X.Y.Z.
    std::vector<std::string> parts;
    std::istringstream in (version);
    std::string part;

    while (std::getline (in, part, '.'))
        parts.push_back (part);

    const auto fromBack = [&parts] (size_t i)
    { return parts.size() >= i ? std::to_string (std::atoi (parts[parts.size() - i].c_str())) : std::string ("0"); };

    return { fromBack (2), fromBack (1) };
}

std::string withVersion (const std::string& manifest, const std::string& version)
{
    const std::string anchor = "\ta lv2:Plugin ;\n";
    const auto at = manifest.find (anchor);

    if (manifest.find ("lv2:minorVersion") != std::string::npos || at == std::string::npos)
        return manifest;

    const auto [minor, micro] = minorAndMicro (version);
    return manifest.substr (0, at + anchor.size()) + "\tlv2:minorVersion " + minor + " ;\n\tlv2:microVersion " + micro + " ;\n"
           + manifest.substr (at + anchor.size());
}

bool hasVersion (const std::string& text, const std::string& version)
{
    const auto [minor, micro] = minorAndMicro (version);
    return text.find ("lv2:minorVersion " + minor + " ;") != std::string::npos
           && text.find ("lv2:microVersion " + micro + " ;") != std::string::npos;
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
        std::cerr << "usage: lv2-scale-points fix|check dsp.ttl [--params FILE] [--manifest manifest.ttl --version X.Y.Z]\n";
        return 2;
    };

    if (argc < 3 || (std::string (argv[1]) != "fix" && std::string (argv[1]) != "check"))
        return usage();

    const std::string mode = argv[1], path = argv[2];
    std::string paramsPath, manifestPath, version;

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
        else
            return usage();
    }

    if (manifestPath.empty() != version.empty())
        return usage();

    std::string text;
    if (! readFile (path, text))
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

    std::string manifest;
    if (! manifestPath.empty() && ! readFile (manifestPath, manifest))
        return 2;

    const auto blocks = splitBlocks (text);

    if (mode == "check")
    {
        int failures = 0, checked = 0, withUnits = 0;

        for (const auto& block : blocks)
        {
            std::string problem;
            if (block.find ("lv2:scalePoint") != std::string::npos)
                ++checked;

            if (! checkBlock (block, problem))
            {
                std::cerr << path << ": " << problem << " in:\n"
                          << block << "\n";
                ++failures;
            }

            if (const auto unit = units.find (parameterOf (block)); unit != units.end())
            {
                if (block.find ("\tunits:unit units:" + unit->second + " ;") == std::string::npos)
                {
                    std::cerr << path << ": " << unit->first << " lacks units:" << unit->second << "\n";
                    ++failures;
                }
                else
                {
                    ++withUnits;
                }
            }
        }

        if (withUnits + failures < (int) units.size())
        {
            std::cerr << path << ": " << units.size() - (size_t) withUnits << " parameters with a unit are missing\n";
            ++failures;
        }

        if (! version.empty())
        {
            for (const auto& [name, content] : { std::pair { path, text }, std::pair { manifestPath, manifest } })
            {
                if (! hasVersion (content, version))
                {
                    std::cerr << name << ": no lv2:minorVersion/lv2:microVersion for " << version << "\n";
                    ++failures;
                }
            }
        }

        std::cout << checked << " enumerated parameters and " << withUnits << " units checked, " << failures << " wrong\n";
        return failures == 0 && checked > 0 ? 0 : 1;
    }

    std::string fixed;
    for (const auto& block : blocks)
    {
        auto mended = fixBlock (block);

        if (const auto unit = units.find (parameterOf (block)); unit != units.end())
            mended = withUnit (mended, unit->second);

        fixed += mended;
    }

    if (! writeFile (path, fixed))
        return 1;

    return manifestPath.empty() || writeFile (manifestPath, withVersion (manifest, version)) ? 0 : 1;
}
