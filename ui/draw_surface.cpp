// The surface members forms and picture areas share: the drawing state and its rules here, the
// drawing itself in the realised image (SurfacePeer).
#include "ui/draw_surface.h"

#include "core/errors.h"
#include "ui/peer.h"

namespace ui {

namespace {
// Compares exactly with zero: 0 and -0.0 raise the error, while -100 or 0.001 passes, so a
// negative scale is accepted.
void RequireScale(float value) {
    if (value == 0) {
        throw core::RuntimeError(core::kInvalidPropertyValue); // zero is not a scale
    }
}
} // namespace

// Like the other members here, fetches the surface through the virtual DrawingSurface() on each
// call and keeps no pointer to it.
void PersistentSurface::Cls() {
    DrawingSurface().Cls();
}
bool PersistentSurface::AutoRedraw() {
    return DrawingSurface().autoRedraw;
}
void PersistentSurface::SetAutoRedraw(bool value) {
    DrawingSurface().autoRedraw = value;
}
float PersistentSurface::ScaleWidth() {
    return DrawingSurface().ScaleWidth();
}
// The check runs before DrawingSurface() is called, so a rejected zero leaves the old scale in
// place.
void PersistentSurface::SetScaleWidth(float value) {
    RequireScale(value);
    DrawingSurface().scaleWidth = value;
}
float PersistentSurface::ScaleHeight() {
    return DrawingSurface().ScaleHeight();
}
// Writes the height alone; a width scale set earlier keeps its value.
void PersistentSurface::SetScaleHeight(float value) {
    RequireScale(value);
    DrawingSurface().scaleHeight = value;
}
float PersistentSurface::TextWidth(const core::Text& text) {
    return DrawingSurface().TextWidth(text);
}
float PersistentSurface::TextHeight(const core::Text& text) {
    return DrawingSurface().TextHeight(text);
}
float PersistentSurface::CurrentX() {
    return DrawingSurface().currentX;
}
void PersistentSurface::SetCurrentX(float value) {
    DrawingSurface().currentX = value;
}
float PersistentSurface::CurrentY() {
    return DrawingSurface().currentY;
}
void PersistentSurface::SetCurrentY(float value) {
    DrawingSurface().currentY = value;
}
int32_t PersistentSurface::DrawMode() {
    return DrawingSurface().drawMode;
}
// Stored as given, with no range check here.
void PersistentSurface::SetDrawMode(int32_t value) {
    DrawingSurface().drawMode = value;
}
// Only the text is passed on; unlike Line and Box, the caller gives no position or colour.
void PersistentSurface::Print(const core::Text& text) {
    DrawingSurface().Print(text);
}
void PersistentSurface::Line(float x1, float y1, float x2, float y2, Color color) {
    DrawingSurface().Line(x1, y1, x2, y2, color);
}
// The corners go on in the order given, neither sorted nor clipped here.
void PersistentSurface::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    DrawingSurface().Box(x1, y1, x2, y2, color, filled);
}

} // namespace ui
