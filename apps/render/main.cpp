#include "Renderer.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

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
