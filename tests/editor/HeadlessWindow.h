/*
 * Gives a component tree a top-level window that exists only in memory, for running without a
 * display. Constructing the window sizes it and adds it to the desktop, which makes JUCE ask
 * createNewPeer for a native window and receive the stub peer. The peer stores its bounds and
 * answers position queries from them, while requests to draw, raise, minimise or retitle do
 * nothing.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A top-level component with a do-nothing window, so that JUCE hands out
    accessibility handlers and focus traversal works without a display. */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow()
    {
        setSize (400, 300);
        /* The size is set first, so the peer starts from a 400 by 300 component. Virtual calls
           made in a constructor stop at this class, so a subclass's createNewPeer would not be
           used here. */
        addToDesktop (0);
    }

    /* Leaving the desktop destroys the peer, which holds a reference to this component. */
    ~HeadlessWindow() override { removeFromDesktop(); }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer (Component& c, int flags) :
            ComponentPeer (c, flags) {}

        void* getNativeHandle() const override { return const_cast<Peer*> (this); }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        /* Bounds at (10, 20) turn local (1, 2) into global (11, 22); globalToLocal subtracts the
           same offset. */
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        /* The point is relative to the peer, so the position is stripped first: at 400 by 300,
           (399, 299) is inside and (400, 300) is not. */
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (ComponentPeer*) override {}
        /* JUCE gives a component keyboard focus only if its peer reports being focused after
           grabFocus, so false here would stop focus from moving. */
        bool isFocused() const override { return true; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> bounds;
    };
};
