/*
 * Turns a saved chunk into an XML element that holds just a tag name and attributes. The header is
 * checked and the text cut out first; a cursor then passes what precedes the element and reads the
 * opening tag up to its end, without looking at child elements or a closing tag. A failure at any
 * step gives a null pointer, on which restoreState() returns before it touches a parameter. The
 * steps hand each other views into the caller's bytes, while the element gets strings of its own.
 */
#include "plugin/StateChunkReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace
{
constexpr juce::uint32 xmlChunkMagic = 0x21324356;
// Four bytes of magic number, then the text length in four bytes, both little-endian.
constexpr int headerSize = 8;

bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar (char c)
{
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so names with such letters are
    // read whole.
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.'
           || (unsigned char) c >= 0x80;
}

// A cursor over the document text that never moves past its end.
class Cursor
{
public:
    explicit Cursor (std::string_view textToRead)
        : text (textToRead)
    {}

    bool atEnd() const { return position >= text.size(); }
    // substr() throws when its start lies beyond the end, so this relies on position staying at or
    // below text.size(). Near the end it yields a shorter piece, which then doesn't match.
    bool startsWith (std::string_view prefix) const { return text.substr (position, prefix.size()) == prefix; }
    // chunkText() cuts the text at its first zero byte, so a zero from here can only mean the end.
    char peek() const { return atEnd() ? '\0' : text[position]; }

    void skip (size_t count) { position = std::min (text.size(), position + count); }

    void skipSpace()
    {
        while (! atEnd() && isSpace (text[position]))
            ++position;
    }

    // Moves past the next occurrence of the terminator; false when there is none.
    bool skipPast (std::string_view terminator)
    {
        const auto found = text.find (terminator, position);
        if (found == std::string_view::npos)
            return false;
        position = found + terminator.size();
        return true;
    }

    std::string_view readName()
    {
        const auto start = position;
        while (! atEnd() && isNameChar (text[position]))
            ++position;
        return text.substr (start, position - start);
    }

    // The text up to the closing quote, which is consumed; nothing when it never closes.
    std::optional<std::string_view> readUntil (char closingQuote)
    {
        const auto end = text.find (closingQuote, position);
        if (end == std::string_view::npos)
            return std::nullopt;
        const auto value = text.substr (position, end - position);
        position = end + 1;
        return value;
    }

private:
    std::string_view text;
    size_t position = 0;
};

// Declarations, comments and a document type may come before the element.
bool skipProlog (Cursor& cursor)
{
    for (;;)
    {
        cursor.skipSpace();

        if (cursor.startsWith ("<?"))
        {
            if (! cursor.skipPast ("?>"))
                return false;
        }
        else if (cursor.startsWith ("<!--"))
        {
            // This case has to come before the "<!" one, which also matches a comment and would
            // stop at the first ">" inside it.
            if (! cursor.skipPast ("-->"))
                return false;
        }
        else if (cursor.startsWith ("<!"))
        {
            if (! cursor.skipPast (">"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

// The code point a character reference such as "#38" or "#x26" names, if it names a valid one.
std::optional<juce::juce_wchar> characterReference (std::string_view name)
{
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;

    const bool hex = name[1] == 'x' || name[1] == 'X';
    const auto digits = name.substr (hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;

    constexpr std::uint32_t highest = 0x10ffff;
    std::uint32_t codePoint = 0;

    for (const auto c : digits)
    {
        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) c)
                               : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;

        // The limit is checked after each digit, so the product stays far below 32 bits however
        // many digits follow. For "#x26" the value goes 2, then 2 * 16 + 6 = 38, the code of '&'.
        codePoint = codePoint * (hex ? 16u : 10u) + (std::uint32_t) digit;
        if (codePoint > highest)
            return std::nullopt;
    }

    // Zero would end a string early, and the surrogate range holds no characters of its own.
    if (codePoint == 0 || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return std::nullopt;

    return (juce::juce_wchar) codePoint;
}

// Resolves the five predefined entities and character references; anything else stays as written.
juce::String decodeAttributeValue (std::string_view raw)
{
    juce::String out;

    for (size_t i = 0; i < raw.size();)
    {
        const auto semicolon = raw[i] == '&' ? raw.find (';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos)
        {
            // Plain text, or an '&' with no ';' after it. Searching from i + 1 keeps such an '&'
            // from being found again without progress: "R&D" is copied as "R", then "&D".
            const auto next = std::min (raw.find ('&', i + 1), raw.size());
            out << juce::String::fromUTF8 (raw.data() + i, (int) (next - i));
            i = next;
            continue;
        }

        const auto entity = raw.substr (i, semicolon + 1 - i);
        const auto name = entity.substr (1, entity.size() - 2);

        if (name == "amp")
            out << '&';
        else if (name == "lt")
            out << '<';
        else if (name == "gt")
            out << '>';
        else if (name == "quot")
            out << '"';
        else if (name == "apos")
            out << '\'';
        else if (const auto codePoint = characterReference (name))
            out << juce::String::charToString (*codePoint);
        else
            out << juce::String::fromUTF8 (entity.data(), (int) entity.size());

        i = semicolon + 1;
    }

    return out;
}

std::unique_ptr<juce::XmlElement> readElement (Cursor& cursor)
{
    if (cursor.peek() != '<')
        return {};
    cursor.skip (1);

    const auto tag = cursor.readName();
    // readName() also accepts names that XML does not, such as one starting with a digit, so the
    // tag is checked before an element is built from it.
    if (tag.empty() || ! juce::XmlElement::isValidXmlName (juce::String::fromUTF8 (tag.data(), (int) tag.size())))
        return {};

    auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (tag.data(), (int) tag.size()));

    for (;;)
    {
        // Noted before the spaces are skipped: an attribute must be set apart from what precedes
        // it, so a="1"b="2" is refused, while the end of the tag needs no space.
        const auto hadSpace = isSpace (cursor.peek());
        cursor.skipSpace();

        if (cursor.startsWith ("/>") || cursor.startsWith (">"))
            return element;

        const auto name = cursor.readName();
        // At the end of the text the name is empty, so a tag cut short gives nothing, even when
        // complete attributes came before.
        if (name.empty() || ! hadSpace)
            return {};

        cursor.skipSpace();
        if (cursor.peek() != '=')
            return {};
        cursor.skip (1);
        cursor.skipSpace();

        const auto quote = cursor.peek();
        if (quote != '"' && quote != '\'')
            return {};
        cursor.skip (1);

        const auto value = cursor.readUntil (quote);
        if (! value)
            return {};

        // As the framework's reader does, the first of repeated attributes is the one that counts.
        const auto attributeName = juce::String::fromUTF8 (name.data(), (int) name.size());
        if (! element->hasAttribute (attributeName))
            element->setAttribute (attributeName, decodeAttributeValue (*value));
    }
}

// The document text as the framework frames it: at most the stored length, up to its first
// terminating zero, and valid UTF-8 throughout.
std::optional<std::string_view> chunkText (const void* data, int sizeInBytes)
{
    // The size is tested before the magic number is read, and at least one byte must follow the
    // header.
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);
    // Stored lengths of 0x80000000 and above turn negative in the cast and are refused below
    // together with zero.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return std::nullopt;

    // The stored length is not relied on beyond the bytes given: a chunk of 100 bytes that claims
    // 200 yields 92, one that claims 50 yields 50.
    std::string_view text (bytes + headerSize, (size_t) juce::jmin (sizeInBytes - headerSize, storedLength));
    text = text.substr (0, text.find ('\0'));

    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return std::nullopt;

    // The view points into the caller's data, which must outlive the parsing.
    return text;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    const auto text = chunkText (data, sizeInBytes);
    if (! text)
        return {};

    Cursor cursor (*text);
    if (! skipProlog (cursor))
        return {};

    return readElement (cursor);
}
