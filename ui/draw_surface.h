// A drawing surface: what picture areas and forms offer the library's drawing routines.
// Coordinates are in the surface's scale units (twips unless ScaleWidth or ScaleHeight was set);
// text is drawn transparently; the drawing lives in a persistent image that repaints itself.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "ui/design.h"

namespace ui {

class SurfacePeer;

// Raster operations of lines and boxes.
inline constexpr int32_t vbCopyPen = 13;
inline constexpr int32_t vbNotXorPen = 10;

class DrawSurface {
public:
    DrawSurface() = default;
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;
    virtual ~DrawSurface() = default;

    // Clears to the background colour and puts the current position at the top-left corner.
    virtual void Cls() = 0;
    // True: drawing goes into the persistent image. The toolkit keeps every drawing in its
    // persistent image whatever the setting, so nothing drawn is lost to a repaint.
    virtual bool AutoRedraw() = 0;
    virtual void SetAutoRedraw(bool value) = 0;
    // Inner width and height in scale units; setting one rescales that axis only.
    virtual float ScaleWidth() = 0;
    virtual void SetScaleWidth(float value) = 0;
    virtual float ScaleHeight() = 0;
    virtual void SetScaleHeight(float value) = 0;
    // Size of a text in the current font, in scale units.
    virtual float TextWidth(const core::Text& text) = 0;
    virtual float TextHeight(const core::Text& text) = 0;
    // Where the next text is printed (its top-left corner).
    virtual float CurrentX() = 0;
    virtual void SetCurrentX(float value) = 0;
    virtual float CurrentY() = 0;
    virtual void SetCurrentY(float value) = 0;
    virtual Color ForeColor() = 0;
    virtual void SetForeColor(Color value) = 0;
    virtual int32_t DrawMode() = 0;
    virtual void SetDrawMode(int32_t value) = 0;
    // 0 no border, 1 fixed single.
    virtual int16_t BorderStyle() = 0;
    virtual void SetBorderStyle(int16_t value) = 0;
    // Outer size in twips.
    virtual float Width() = 0;
    virtual float Height() = 0;
    // Prints at the current position in ForeColor (DrawMode does not apply); the current
    // position then moves to the start of the next line.
    virtual void Print(const core::Text& text) = 0;
    // A straight line from (x1, y1) to (x2, y2) in the DrawMode.
    virtual void Line(float x1, float y1, float x2, float y2, Color color) = 0;
    // A box with the corners (x1, y1) and (x2, y2), filled with the colour or outlined.
    virtual void Box(float x1, float y1, float x2, float y2, Color color, bool filled) = 0;
};

// A drawing surface kept in the toolkit's persistent image: the members that forms and picture
// areas share. Each says where its image lives; colour, border and size stay their own.
class PersistentSurface : public DrawSurface {
public:
    void Cls() override;
    bool AutoRedraw() override;
    void SetAutoRedraw(bool value) override;
    // Zero is not a scale: setting it raises invalid property value (380).
    float ScaleWidth() override;
    void SetScaleWidth(float value) override;
    float ScaleHeight() override;
    void SetScaleHeight(float value) override;
    float TextWidth(const core::Text& text) override;
    float TextHeight(const core::Text& text) override;
    float CurrentX() override;
    void SetCurrentX(float value) override;
    float CurrentY() override;
    void SetCurrentY(float value) override;
    int32_t DrawMode() override;
    void SetDrawMode(int32_t value) override;
    void Print(const core::Text& text) override;
    void Line(float x1, float y1, float x2, float y2, Color color) override;
    void Box(float x1, float y1, float x2, float y2, Color color, bool filled) override;

protected:
    // The realised image and its drawing state (ui/peer.h), loading the form and building
    // its window first when needed.
    virtual SurfacePeer& DrawingSurface() = 0;
};

} // namespace ui
