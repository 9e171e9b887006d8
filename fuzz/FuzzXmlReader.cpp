// Feeds any byte string to the reader every outside document goes through,
// with nothing above it, so it runs many thousands of inputs a second. The
// tree it builds must survive JUCE's writer (both text formats) and the
// reader again unchanged, and the ValueTree the product makes from it must
// give the same tree back: every attribute kept as the text it is, whatever
// its name.
#include "FuzzSupport.h"
#include "core/QLXSafeXml.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzCollectStringPoolNowAndThen();

    const auto xml = juce::QLXSafeXml::parseUtf8 (reinterpret_cast<const char*> (data), size);

    if (xml == nullptr)
        return 0;

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto reread = juce::QLXSafeXml::parseText (xml->toString (format));
        RAVLOK_FUZZ_CHECK (reread != nullptr);
        RAVLOK_FUZZ_CHECK (reread->isEquivalentTo (xml.get(), false));
    }

    const auto tree = juce::QLXSafeXml::toValueTree (*xml);
    RAVLOK_FUZZ_CHECK (tree.isValid());

    const auto back = tree.createXml();
    RAVLOK_FUZZ_CHECK (back != nullptr && back->isEquivalentTo (xml.get(), false));
    return 0;
}
