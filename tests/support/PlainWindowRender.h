// The window drawn the plain way, as a check on the window's kept drawings:
// the background and boxes, then every child in stacking order with each
// picture drawn by a plain juce::ImageComponent (resampled afresh), then the
// curve. The editor's own paint must give exactly these pixels.
#pragma once

#include "PluginEditor.h"

inline juce::Image renderPlainWindow (QuorvelAudioProcessorEditor& editor, float scale = 1.0f,
                                      juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintBackground (g);

    for (auto* child : editor.getChildren())
    {
        if (! child->isVisible())
            continue;

        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (child->getPosition());
        if (! g.reduceClipRegion (child->getLocalBounds()))
            continue;

        if (auto* cached = dynamic_cast<BackdropPicture*> (child))
        {
            juce::ImageComponent plain;
            plain.setImage (cached->getImage(), cached->getImagePlacement());
            plain.setBounds (cached->getBounds());
            plain.paintEntireComponent (g, true);
        }
        else
        {
            child->paintEntireComponent (g, true);
        }
    }

    editor.paintOverChildren (g);
    return image;
}

// The window as the framework draws it: the editor with all its children.
inline juce::Image renderWindow (QuorvelAudioProcessorEditor& editor, float scale = 1.0f,
                                 juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintEntireComponent (g, true);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
