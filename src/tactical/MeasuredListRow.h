// A row of the map's target lists that measures its text once.
//
// CEGUI's list measures every one of its rows each time a row is added (to size its scroll bars), glyph by
// glyph, so filling the ship list of a thousand-ship battle measured half a million rows. This row keeps its
// size until its text, its font or its list changes.
#pragma once
#include <CEGUI/widgets/ListboxTextItem.h>

class MeasuredListRow : public CEGUI::ListboxTextItem
{
public:
    using CEGUI::ListboxTextItem::ListboxTextItem;

    void setText(const CEGUI::String& text) override
    {
        mMeasured = false;
        CEGUI::ListboxTextItem::setText(text);
    }

    bool handleFontRenderSizeChange(const CEGUI::Font* const font) override
    {
        mMeasured = false;
        return CEGUI::ListboxTextItem::handleFontRenderSizeChange(font);
    }

    CEGUI::Sizef getPixelSize() const override
    {
        // The font is looked up each time: setFont is not virtual, and a row without one of its own takes
        // its list's.
        const CEGUI::Font* font = getFont();
        if (!mMeasured || font != mFont || d_owner != mOwner || isTextParsingEnabled() != mParsing)
        {
            mSize = CEGUI::ListboxTextItem::getPixelSize();
            mFont = font;
            mOwner = d_owner;
            mParsing = isTextParsingEnabled();
            mMeasured = true;
        }
        return mSize;
    }

private:
    mutable CEGUI::Sizef mSize{0.0f, 0.0f};
    mutable const CEGUI::Font* mFont = nullptr;
    mutable const CEGUI::Window* mOwner = nullptr;
    mutable bool mParsing = false;
    mutable bool mMeasured = false;
};
