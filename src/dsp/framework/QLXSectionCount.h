#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>

namespace juce
{

/** The most sections a fixed-length filter loop is unrolled for. */
constexpr int maximumUnrolledSections = 10;

/** Calls function with std::integral_constant<int, sections> for a count of
    1 to maximumUnrolledSections, so that a cascade's loop is compiled for its
    real length and keeps its state in registers. */
template <typename Function>
void withSectionCount (int sections, Function&& function) noexcept
{
    switch (sections)
    {
        case 1:
            function (std::integral_constant<int, 1>());
            break;
        case 2:
            function (std::integral_constant<int, 2>());
            break;
        case 3:
            function (std::integral_constant<int, 3>());
            break;
        case 4:
            function (std::integral_constant<int, 4>());
            break;
        case 5:
            function (std::integral_constant<int, 5>());
            break;
        case 6:
            function (std::integral_constant<int, 6>());
            break;
        case 7:
            function (std::integral_constant<int, 7>());
            break;
        case 8:
            function (std::integral_constant<int, 8>());
            break;
        case 9:
            function (std::integral_constant<int, 9>());
            break;
        case 10:
            function (std::integral_constant<int, 10>());
            break;
        default:
            jassertfalse;
            break;
    }
}

} // namespace juce
