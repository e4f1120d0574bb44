// A drawing surface that records every member it is asked for, in order, and answers with
// fixed sizes: the double for the library's drawing routines.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "ui/draw_surface.h"

namespace testing_support {

// The public fields are both the script and the state: a setter logs "Name=value" and then changes
// what the getter answers next. Getters that log add a "?" entry; AutoRedraw, CurrentX, CurrentY,
// DrawMode and BorderStyle are read without a trace, so a log comparison can't show those reads.
class RecordingSurface : public ui::DrawSurface {
public:
    // Answers: the area, the outer size, and the size of every text (or of one text).
    float scaleWidth = 3975;
    float scaleHeight = 375;
    float width = 3975;
    float height = 375;
    float textWidth = 2400;
    float textHeight = 240;
    // Looked up by the exact text; a text without an entry gets textWidth.
    std::map<core::Text, float> textWidths;
    ui::Color foreColor = ui::SystemColor(ui::COLOR_HIGHLIGHT);
    int32_t drawMode = ui::vbCopyPen;
    int16_t borderStyle = 1;
    bool autoRedraw = false;
    float currentX = 0;
    float currentY = 0;

    std::vector<std::string> log;

    static std::string Num(double v) {
        char b[32];
        // %g keeps six significant digits and drops trailing zeros: 3975 logs as "3975", 0.5 as
        // "0.5", but 1234567 as "1.23457e+06". Expected log strings must be written in this form.
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    static std::string Hex(ui::Color c) {
        char b[16];
        // Zero-padded to eight upper-case digits, so 0xFF logs as "000000FF".
        std::snprintf(b, sizeof b, "%08X", c);
        return b;
    }

    void Cls() override {
        log.push_back("Cls");
        // The position goes back to the origin directly, without CurrentX= or CurrentY= entries in
        // the log.
        currentX = currentY = 0;
    }
    bool AutoRedraw() override { return autoRedraw; }
    void SetAutoRedraw(bool value) override {
        log.push_back(std::string("AutoRedraw=") + (value ? "True" : "False"));
        autoRedraw = value;
    }
    float ScaleWidth() override {
        log.push_back("ScaleWidth?");
        return scaleWidth;
    }
    void SetScaleWidth(float value) override {
        log.push_back("ScaleWidth=" + Num(value));
        scaleWidth = value;
    }
    float ScaleHeight() override {
        log.push_back("ScaleHeight?");
        return scaleHeight;
    }
    void SetScaleHeight(float value) override {
        log.push_back("ScaleHeight=" + Num(value));
        scaleHeight = value;
    }
    float TextWidth(const core::Text& text) override {
        log.push_back("TextWidth(" + core::ToUtf8(text) + ")?");
        auto it = textWidths.find(text);
        return it != textWidths.end() ? it->second : textWidth;
    }
    float TextHeight(const core::Text& text) override {
        log.push_back("TextHeight(" + core::ToUtf8(text) + ")?");
        return textHeight;
    }
    float CurrentX() override { return currentX; }
    void SetCurrentX(float value) override {
        log.push_back("CurrentX=" + Num(value));
        currentX = value;
    }
    float CurrentY() override { return currentY; }
    void SetCurrentY(float value) override {
        log.push_back("CurrentY=" + Num(value));
        currentY = value;
    }
    ui::Color ForeColor() override {
        log.push_back("ForeColor?");
        return foreColor;
    }
    void SetForeColor(ui::Color value) override {
        log.push_back("ForeColor=" + Hex(value));
        foreColor = value;
    }
    int32_t DrawMode() override { return drawMode; }
    void SetDrawMode(int32_t value) override {
        log.push_back("DrawMode=" + Num(value));
        drawMode = value;
    }
    int16_t BorderStyle() override { return borderStyle; }
    void SetBorderStyle(int16_t value) override {
        log.push_back("BorderStyle=" + Num(value));
        borderStyle = value;
    }
    float Width() override {
        log.push_back("Width?");
        return width;
    }
    float Height() override {
        log.push_back("Height?");
        return height;
    }
    void Print(const core::Text& text) override {
        // The entry takes the position and colour held at this moment. Printing doesn't move the
        // position, so two prints with no setter between them log the same place.
        log.push_back("Print(" + core::ToUtf8(text) + ") at " + Num(currentX) + "," +
                      Num(currentY) + " in " + Hex(foreColor));
    }
    void Line(float x1, float y1, float x2, float y2, ui::Color color) override {
        // The draw mode is part of the entry because it decides how the colour combines with what
        // is already there. The current position stays where it was.
        log.push_back("Line " + Num(x1) + "," + Num(y1) + "-" + Num(x2) + "," + Num(y2) + " " +
                      Hex(color) + " mode " + Num(drawMode));
    }
    void Box(float x1, float y1, float x2, float y2, ui::Color color, bool filled) override {
        log.push_back(std::string(filled ? "FilledBox " : "Box ") + Num(x1) + "," + Num(y1) + "-" +
                      Num(x2) + "," + Num(y2) + " " + Hex(color) + " mode " + Num(drawMode));
    }

    // Only the drawing: what ends up in the image, in order.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> d;
        for (const std::string& s : log) {
            // rfind with position 0 matches only at the start of an entry, so "FilledBox" needs
            // its own test beside "Box", and a "TextWidth(Line)?" query is not taken for a line.
            // Setters and queries drop out, while the colours and modes they led to remain visible
            // inside the drawing entries.
            if (s.rfind("Print", 0) == 0 || s.rfind("Line", 0) == 0 ||
                s.rfind("FilledBox", 0) == 0 || s.rfind("Box", 0) == 0 || s == "Cls") {
                d.push_back(s);
            }
        }
        return d;
    }
};

} // namespace testing_support
