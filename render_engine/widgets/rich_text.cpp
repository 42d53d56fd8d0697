#include "render_engine/widgets/rich_text.h"

#include <cctype>
#include <cstring>

namespace RenderEngine {

namespace {

enum TagKind { kTagStyle, kTagBreak, kTagParagraph, kTagFont };

struct TagInfo {
    const char* name;
    TagKind kind;
    int style;
};

// Tried in this order; a written name matches when it starts with the tag's name, so "<pre>" is
// a paragraph and "br" has to come before "b".
const TagInfo kTags[] = {
    {"u", kTagStyle, kRichUnderline},
    {"sup", kTagStyle, kRichSuperscript},
    {"sub", kTagStyle, kRichSubscript},
    {"strong", kTagStyle, kRichBold},
    {"p", kTagParagraph, 0},
    {"i", kTagStyle, kRichItalic},
    {"font", kTagFont, 0},
    {"em", kTagStyle, kRichItalic},
    {"br", kTagBreak, 0},
    {"b", kTagStyle, kRichBold},
};

constexpr int kSavedColours = 8;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool StartsWithNoCase(const char* text, int length, const char* prefix)
{
    const int size = static_cast<int>(std::strlen(prefix));
    if (length < size)
        return false;
    for (int i = 0; i < size; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

const TagInfo* MatchTag(const char* name, int length)
{
    if (length == 0)
        return nullptr;
    for (const TagInfo& tag : kTags) {
        if (StartsWithNoCase(name, length, tag.name))
            return &tag;
    }
    return nullptr;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

// One token of the text: a tag (tag set) or a word, [start, end) of the text.
struct Token {
    int start, end;
    const TagInfo* tag;
    bool closing;
    bool dropped; // the closing form of an unknown tag
    int nameEnd;
};

class RichWalker {
public:
    RichWalker(RichTextDevice& device, const RichBox& box, const char* text, int length, int format,
               int lineSpace)
        : device_(device), box_(box), text_(text), length_(length), format_(format)
    {
        lineHeight_ = device.BaseLineHeight() + lineSpace;
        if (box_.width < 0)
            box_.width = 0;
        saved_[0] = device.GetTextColour();
    }

    RichLayout Walk()
    {
        int pos = 0;
        bool first = true;
        while (true) {
            if (pos < length_ && IsBlank(text_[pos]))
                white_ = true;
            while (pos < length_ && IsBlank(text_[pos]))
                ++pos;
            if (pos >= length_)
                break;
            Token token = NextToken(pos);
            if (token.tag)
                ApplyTag(token, first);
            else if (!token.dropped)
                PlaceWord(text_ + token.start, token.end - token.start);
            pos = token.end;
            first = false;
        }
        return {y_, maxX_, lineHeight_};
    }

private:
    Token NextToken(int pos)
    {
        Token token = {pos, pos, nullptr, false, false, pos};
        if (text_[pos] == '<') {
            token.closing = pos + 1 < length_ && text_[pos + 1] == '/';
            const int nameStart = pos + 1 + (token.closing ? 1 : 0);
            int end = nameStart;
            while (end < length_ && !IsBlank(text_[end]) && text_[end] != '<' && text_[end] != '>')
                ++end;
            token.nameEnd = end;
            const TagInfo* tag = MatchTag(text_ + nameStart, end - nameStart);
            if (tag && tag->kind == kTagFont) {
                while (end < length_ && text_[end] != '>' && text_[end] != '<')
                    ++end;
            }
            if (tag && end < length_ && text_[end] == '>') {
                token.tag = tag;
                token.end = end + 1;
                const bool block = tag->kind == kTagBreak || tag->kind == kTagParagraph;
                if (block)
                    white_ = false;
                if (block || white_) {
                    while (token.end < length_ && IsBlank(text_[token.end]))
                        ++token.end;
                }
                return token;
            }
            // Not a tag: shown as a word up to its ">", or left out when it closes.
            int close = pos + 1;
            while (close < length_ && !IsBlank(text_[close]) && text_[close] != '<' &&
                   text_[close] != '>')
                ++close;
            if (close < length_ && text_[close] == '>' && close > pos + 1) {
                token.end = close + 1;
                token.dropped = token.closing;
                return token;
            }
            token.end = close;
            return token;
        }
        int end = pos;
        while (end < length_ && !IsBlank(text_[end]) && text_[end] != '<')
            ++end;
        token.end = end;
        return token;
    }

    void ApplyTag(const Token& token, bool first)
    {
        const bool singleLine = (format_ & kRichSingleLine) != 0;
        switch (token.tag->kind) {
        case kTagStyle:
            if (token.closing)
                style_ &= ~token.tag->style;
            else
                style_ |= token.tag->style;
            break;
        case kTagBreak:
            if (!token.closing && !singleLine) {
                y_ += lineHeight_;
                x_ = 0;
            }
            break;
        case kTagParagraph:
            if (!token.closing && !singleLine) {
                if (!first)
                    y_ += lineHeight_ * 3 / 2;
                x_ = 0;
            }
            break;
        case kTagFont:
            if (token.closing)
                PopColour();
            else
                PushColour(token);
            break;
        }
    }

    // "color=" one character after the written name, then an optional quote and "#" and six
    // hexadecimal digits red, green, blue.
    void PushColour(const Token& token)
    {
        int pos = token.nameEnd + 1;
        const int end = token.end - 1; // the ">"
        if (pos > end || !StartsWithNoCase(text_ + pos, end - pos, "color="))
            return;
        pos += 6;
        if (pos < end && (text_[pos] == '\'' || text_[pos] == '"'))
            ++pos;
        if (pos < end && text_[pos] == '#')
            ++pos;
        int digits[6];
        for (int& digit : digits) {
            digit = pos < end ? HexDigit(text_[pos]) : 0;
            ++pos;
        }
        const uint32_t red = digits[0] * 16 + digits[1], green = digits[2] * 16 + digits[3],
                       blue = digits[4] * 16 + digits[5];
        if (savedCount_ < kSavedColours)
            saved_[savedCount_++] = device_.GetTextColour();
        device_.SetTextColour(red | green << 8 | blue << 16);
    }

    // With nothing saved, the outermost saved colour is set again.
    void PopColour()
    {
        if (savedCount_ > 0)
            --savedCount_;
        device_.SetTextColour(saved_[savedCount_]);
    }

    void PlaceWord(const char* word, int length)
    {
        if (style_ != lastStyle_) {
            device_.SelectStyle(style_);
            spaceWidth_ = device_.MeasureWidth(" ", 1);
            lastStyle_ = style_;
        }
        const int cx = device_.MeasureWidth(word, length);
        if (cx > box_.width)
            box_.width = cx;
        if (white_)
            x_ += spaceWidth_;
        if (x_ + cx > box_.width && white_) {
            if (format_ & kRichWordBreak) {
                y_ += lineHeight_;
                x_ = 0;
            } else {
                box_.width = x_ + cx;
            }
        }
        if (!(format_ & kRichCalculate)) {
            int wordFormat = format_;
            if (style_ & kRichSubscript)
                wordFormat |= kRichSingleLine | kRichBottom;
            device_.DrawWord(word, length, LineRect(x_), wordFormat);
            if (white_ && (style_ & kRichUnderline) && x_ >= spaceWidth_) {
                RichRect gap = LineRect(x_ - spaceWidth_);
                gap.right = box_.left + x_;
                device_.DrawWord(" ", 1, gap, wordFormat);
            }
        }
        x_ += cx;
        if (x_ > maxX_)
            maxX_ = x_;
        white_ = false;
    }

    // The rectangle of the current line from x to the box's right edge; with a negative top the
    // coordinates run upward.
    RichRect LineRect(int x) const
    {
        const int sign = box_.top < 0 ? -1 : 1;
        const int top = box_.top + sign * y_;
        return {box_.left + x, top, box_.left + box_.width, top + sign * lineHeight_};
    }

    RichTextDevice& device_;
    RichBox box_;
    const char* text_;
    int length_;
    int format_;
    int lineHeight_ = 0;
    int x_ = 0, y_ = 0, maxX_ = 0;
    bool white_ = false;
    int style_ = 0, lastStyle_ = -1;
    int spaceWidth_ = 0;
    uint32_t saved_[kSavedColours];
    int savedCount_ = 0;
};

} // namespace

RichLayout LayoutRichText(RichTextDevice& device, const RichBox& box, const char* text, int length,
                          int format, int lineSpace)
{
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    format = (format & ~(kRichCentre | kRichRight | kRichTabStop)) | kRichNoPrefix;
    return RichWalker(device, box, text, length, format, lineSpace).Walk();
}

} // namespace RenderEngine
