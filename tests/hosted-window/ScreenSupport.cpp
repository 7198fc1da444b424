/*
 * Implements the screen helpers through Xlib on one display connection, opened on first use and
 * shared by every helper. Pictures are read from the root window's pixels, so they show whatever
 * the server has drawn, the plug-in's window included. The mouse helpers only queue XTest events
 * and hand them over with one XSync at the end, so the server stamps each with its own time as it
 * takes it. pump and pumpUntil run JUCE's message loop, which is where the window acts on those
 * events.
 */
#include "ScreenSupport.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace screen
{
    namespace
    {
        struct Connection
        {
            // With a null name Xlib opens the display named by the DISPLAY environment variable;
            // if that fails the pointer stays null, and grab then returns a black picture.
            Display* display = XOpenDisplay (nullptr);
            ~Connection() { if (display != nullptr) XCloseDisplay (display); }
        };

        Display* display()
        {
            // A function-local static: opened on the first call from any helper, and closed by the
            // destructor at program exit.
            static Connection connection;
            return connection.display;
        }

        // Events queued with no delay: the server stamps each with its time when
        // it takes it.
        void moveTo (juce::Point<int> p)
        {
            // Screen -1 is the pointer's current screen; the coordinates are absolute screen
            // positions.
            XTestFakeMotionEvent (display(), -1, p.x, p.y, CurrentTime);
        }

        void button (bool down)
        {
            XTestFakeButtonEvent (display(), 1, down ? True : False, CurrentTime);
        }

        // Sends what is queued in one go and waits until the server has taken it.
        void send()
        {
            XSync (display(), False);
        }
    }

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    bool pumpUntil (const std::function<bool()>& done, int timeoutMilliseconds)
    {
        // done is asked before each run, so a condition already true returns at once without
        // running the loop; otherwise the loop runs in 10 ms slices until done or the deadline.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;

            pump (10);
        }

        return true;
    }

    juce::Image grab (juce::Rectangle<int> area)
    {
        // Cleared at creation, so a missing display or a failed read returns a black picture of
        // the asked size.
        juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        Display* d = display();
        if (d == nullptr)
            return result;

        // Waits until the server has carried out every queued request, so the picture is taken
        // after them.
        XSync (d, False);
        XImage* x = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                               (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (x == nullptr)
            return result;

        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int xx = 0; xx < area.getWidth(); ++xx)
            {
                const auto p = XGetPixel (x, xx, y);
                // Red is taken from bits 16 to 23 of the pixel value, green from 8 to 15 and blue
                // from 0 to 7.
                pixels.setPixelColour (xx, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                            (juce::uint8) ((p >> 8) & 0xff),
                                                            (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (x);
        return result;
    }

    juce::File save (const juce::Image& image, const juce::String& name)
    {
        const juce::File folder (QUORVEL_ARTEFACTS_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        // The old file is deleted first because JUCE's FileOutputStream writes on after the end of
        // an existing file.
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        moveTo (from);
        button (true);

        // Integer steps: from (465, 335) to (465, 275) in 20 steps moves 3 px each time, and step
        // 20 lands exactly on 'to'. With 0 steps there is no motion and the release happens at
        // 'from'.
        for (int i = 1; i <= steps; ++i)
            moveTo (from + (to - from) * i / steps);

        button (false);
        send();
    }

    void doubleClick (juce::Point<int> at)
    {
        moveTo (at);
        // Two press and release pairs with nothing in between, all sent by the one XSync that
        // follows.
        button (true);
        button (false);
        button (true);
        button (false);
        send();
    }
}
