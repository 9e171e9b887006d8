// Rewrites the scale points of enumerated LV2 parameters so their values are
// the values the plug-in accepts (the choice index), not normalised fractions.
//
//   lv2-scale-points fix   dsp.ttl    rewrite in place
//   lv2-scale-points check dsp.ttl    exit 1 unless every scale point is an
//                                     integer step from lv2:minimum to lv2:maximum
//
// JUCE's LV2 export writes choice parameters with lv2:minimum 0 and
// lv2:maximum N-1 but scale points at k/(N-1); hosts then show the wrong item.

#include <cmath>
#include <fstream>
#include <iostream>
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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 || (std::string (argv[1]) != "fix" && std::string (argv[1]) != "check"))
    {
        std::cerr << "usage: lv2-scale-points fix|check FILE.ttl\n";
        return 2;
    }

    const std::string mode = argv[1], path = argv[2];
    std::ifstream in (path);

    if (! in)
    {
        std::cerr << "cannot read " << path << "\n";
        return 2;
    }

    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto blocks = splitBlocks (buffer.str());

    if (mode == "check")
    {
        int failures = 0, checked = 0;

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
        }

        std::cout << checked << " enumerated parameters checked, " << failures << " wrong\n";
        return failures == 0 && checked > 0 ? 0 : 1;
    }

    std::string fixed;
    for (const auto& block : blocks)
        fixed += fixBlock (block);

    std::ofstream out (path, std::ios::trunc);
    out << fixed;
    return out ? 0 : 1;
}
