// The plug-in's window as Windows shows it: the JUCE host opens the module's
// view in a desktop window, Windows draws it, and GDI copies what is on screen
// into <build>/artefacts/windows-editor.png. Runs under Wine on an Xvfb display.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <iostream>
#include <set>

namespace
{
    // What is on screen in a window's client area, children included.
    juce::Image grabClientArea (HWND window)
    {
        RECT r {};
        GetClientRect (window, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return {};

        HDC screen = GetDC (window);
        HDC memory = CreateCompatibleDC (screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto previous = SelectObject (memory, bitmap);
        const bool copied = BitBlt (memory, 0, 0, w, h, screen, 0, 0, SRCCOPY) != 0;
        GdiFlush();

        juce::Image image;
        if (copied && bits != nullptr)
        {
            image = juce::Image (juce::Image::RGB, w, h, false);
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            const auto* pixels = static_cast<const std::uint32_t*> (bits);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto p = pixels[y * w + x];
                    data.setPixelColour (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
                }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (window, screen);
        return image;
    }

    int countColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }
}

TEST (WindowsEditor, OpensInAHostWindowAndDrawsOnScreen)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 916);
    EXPECT_EQ (editor->getHeight(), 532);

    // The host's side of the view becomes a top-level window of exactly the
    // editor's size, as a host's plug-in window would be.
    juce::Image shot;
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);

        // Long enough for the view to be created, shown and painted, and for
        // the window's first refreshes to run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);

        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        auto* hwnd = static_cast<HWND> (peer->getNativeHandle());
        ASSERT_NE (hwnd, nullptr);

        // The plug-in draws into a window of its own inside the host's.
        EXPECT_NE (GetWindow (hwnd, GW_CHILD), nullptr);

        shot = grabClientArea (hwnd);
        editor->removeFromDesktop();
    }
    plugin->editorBeingDeleted (editor.get());
    editor.reset();

    ASSERT_TRUE (shot.isValid());
    EXPECT_EQ (shot.getWidth(), 916);
    EXPECT_EQ (shot.getHeight(), 532);

    const juce::File out = juce::File (QUORVEL_ARTEFACTS_DIR).getChildFile ("windows-editor.png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    {
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (stream.openedOk()) << out.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, stream));
    }
    std::cout << "saved " << out.getFullPathName() << "\n";

    // Pictures, knobs and text: a blank or single-colour window means the view
    // never drew.
    EXPECT_GT (countColours (shot), 256);
}
