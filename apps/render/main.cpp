/*
 * Takes the command line as text, has RenderOptions::parse fill the options from it and hands them
 * to Renderer::run, whose result becomes the exit code. Arguments that fail the UTF-8 check or the
 * parser end the program with code 2 before run starts.
 */
#include "Renderer.h"

#include "core/QLXSafeXml.h"

#include <cstring>
#include <iostream>

int main (int argc, char** argv)
{
    // Stays in scope until main returns, so JUCE is up for the whole run.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
    {
        // A path is read as UTF-8; other bytes would silently name another file.
        if (! juce::QLXSafeXml::isValidUtf8 (argv[i], std::strlen (argv[i])))
        {
            std::cerr << "ravlok-render: argument " << i << " is not UTF-8 text, and file names are read as UTF-8"
                      << " (rename the file, or give it through a link with a UTF-8 name)\n";
            return 2;
        }

        args.add (juce::String::fromUTF8 (argv[i]));
    }

    RenderOptions options;
    juce::String error;

    if (! RenderOptions::parse (args, options, error))
    {
        std::cerr << "ravlok-render: " << error << "\n\n"
                  << RenderOptions::usage();
        return 2;
    }

    return Renderer::run (options, std::cout, std::cerr);
}
