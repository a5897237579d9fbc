/*
 * Cuts an XML text, read from a device in pieces, into the byte ranges of its root's children. The
 * constructor reads the first piece and gets past the root's start tag; nextChild then scans on
 * from position and hands out a view into buffer. Both scans run inside withEnoughText, which
 * takes a Malformed as a sign that the text held may be cut short and repeats the scan with more
 * of it. Indexes count from the start of text, and base, the bytes already dropped before it,
 * turns them into offsets in the whole. pugixml is given copies of what surrounds the children.
 */
#include "Services/XmlEntrySplitter.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <pugixml.hpp>

namespace {
// The parser's own words, so that a broken file reads the same wherever it breaks.
const char* const noRoot = "No document element found";
const char* const mismatch = "Start-end tags mismatch";
const char* const badStartTag = "Error parsing start element tag";
const char* const badEndTag = "Error parsing end element tag";
const char* const badTagType = "Could not determine tag type";
const char* const badComment = "Error parsing comment";
const char* const badCdata = "Error parsing CDATA section";
const char* const badInstruction = "Error parsing document declaration/processing instruction";
const char* const badDoctype = "Error parsing document type declaration";
const char* const badAttribute = "Error parsing attribute value";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The same flags parseEntries passes for the children, so that both parts of a document are read
// alike.
constexpr unsigned parseFlags = pugi::parse_default | pugi::parse_trim_pcdata;

// A table, since every tag's name is walked byte by byte.
constexpr auto nameEnds = [] {
    std::array<bool, 256> ends {};
    // NUL is in the list because at() gives it past the end of the text: a name cut off there
    // counts as ended.
    for (const char c : {'\0', ' ', '\t', '\n', '\r', '/', '>', '<', '='})
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

bool endsName(char c)
{
    // Without the cast a byte from 0x80 up would be a negative index where char is signed.
    return nameEnds[static_cast<unsigned char>(c)];
}

bool isNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_'
        || byte == ':' || byte >= 0x80;
}
} // namespace

// A step must be repeatable: it may move position, which is put back here, but must not change
// other state before its last possible Malformed unless the text is complete by then. checkEpilog
// meets this by reading to the end first. Unreadable is not caught and ends the scan at once.
template<typename Step> auto XmlEntrySplitter::withEnoughText(Step step)
{
    for (;;) {
        const qsizetype start = position;
        try {
            return step();
        } catch (const Malformed& error) {
            // Only with the whole text held is the fault certain. Until then even a real one is
            // retried, so it is reported after the rest has been read, with its offset moved from
            // text to the whole document.
            if (complete)
                throw Malformed(error.what(), base + error.offset);
            position = start;
            readMore(start);
        }
    }
}

// The piece size is raised to at least 1, since append with no room would read nothing, never set
// complete, and leave withEnoughText repeating the same step forever.
XmlEntrySplitter::XmlEntrySplitter(QIODevice& source, qint64 sizeLimit, qsizetype pieceSize)
    : source(source)
    , sizeLimit(sizeLimit)
    , pieceSize(std::max<qsizetype>(1, pieceSize))
{
    // The bare name would be the constructor's parameter, which is not raised to 1.
    append(this->pieceSize);
    withEnoughText([this] { findRoot(); });
}

// Views handed out earlier point into the bytes moved here, which is why a child is valid only
// until the next call.
void XmlEntrySplitter::readMore(qsizetype keepFrom)
{
    const qsizetype kept = text.size() - keepFrom;
    std::memmove(buffer.data(), buffer.constData() + keepFrom, std::size_t(kept));
    base += keepFrom;
    position -= keepFrom;
    text = QByteArrayView(buffer.constData(), kept);
    // Reading at least as much as is kept doubles the text on each retry, so rescanning a long
    // child stays in proportion to its length. With 4 MiB pieces and a 10 MiB child starting 1 MiB
    // into the first, 3 MiB are kept and 4 added; those 7 fall short, 7 more are added, and the 14
    // hold it.
    append(std::max(pieceSize, kept));
}

// Drops nothing, unlike readMore, so indexes taken before the call still hold after it; views into
// the text may not, as the buffer can move.
void XmlEntrySplitter::readToEnd()
{
    while (!complete)
        append(std::max(pieceSize, text.size()));
}

void XmlEntrySplitter::append(qsizetype room)
{
    const qsizetype held = text.size();
    if (buffer.size() < held + room)
        buffer.resize(held + room);
    qsizetype filled = held;
    while (filled < held + room) {
        // A read may give less than asked, so the loop goes on until the room is full or a read
        // gives 0. A source that ends exactly where the room does leaves complete false until the
        // next append.
        const qint64 got = source.read(buffer.data() + filled, held + room - filled);
        if (got < 0)
            throw Unreadable(source.errorString(), false);
        if (got == 0) {
            complete = true;
            break;
        }
        filled += qsizetype(got);
    }
    // Tested before the cut at a NUL, so bytes read behind one count too. A text of exactly
    // sizeLimit bytes passes.
    if (base + filled > sizeLimit)
        throw Unreadable(QStringLiteral("it is larger than %1 bytes").arg(sizeLimit), true);
    // The parser takes a NUL byte for the end of the text: what follows it is never read, and
    // a root still open there is an error.
    if (const void* nul
        = std::memchr(buffer.constData() + held, '\0', std::size_t(filled - held))) {
        filled = static_cast<const char*>(nul) - buffer.constData();
        complete = true;
    }
    text = QByteArrayView(buffer.constData(), filled);
}

void XmlEntrySplitter::findRoot()
{
    // Each retry starts over from the first byte. Nothing is dropped before the root is found, so
    // base is still 0 and the head below is the text from its very start.
    position = 0;
    if (text.isEmpty())
        throw Malformed(noRoot, 0);
    if (startsWith(0, "\xef\xbb\xbf"))
        position = 3;
    // Text before the root is ignored, as the parser ignores it.
    for (;;) {
        const qsizetype index = find('<', position);
        if (index < 0)
            throw Malformed(noRoot, text.size());
        if (startsWith(index, "<!DOCTYPE")) {
            position = pastDoctype(index);
            continue;
        }
        const qsizetype skipped = pastSkipped(index);
        if (skipped != index) {
            position = skipped;
            continue;
        }
        if (at(index + 1) == '/')
            throw Malformed(mismatch, index);
        if (at(index + 1) == '!')
            throw Malformed(badTagType, index);
        const qsizetype nameEnd = pastName(index + 1);
        if (nameEnd == index + 1)
            throw Malformed(badStartTag, index);
        root = text.sliced(index + 1, nameEnd - index - 1).toByteArray();
        bool empty = false;
        position = pastTag(nameEnd, empty);
        // What comes before the children, as the parser reads it: the root's attributes too.
        QByteArray head = text.first(position).toByteArray();
        // The end tag makes the head a whole document for the parser: <r a="1"> is read as <r
        // a="1"></r>. It is added behind the text, so the parser's offsets need no correction.
        if (!empty)
            head += "</" + root + '>';
        parse(head, 0, 0);
        if (empty) {
            finished = true;
            checkEpilog();
        }
        return;
    }
}

bool XmlEntrySplitter::startsWith(qsizetype index, const char* prefix) const
{
    const auto length = qsizetype(std::strlen(prefix));
    return index + length <= text.size() && std::memcmp(text.data() + index, prefix, length) == 0;
}

qsizetype XmlEntrySplitter::find(char c, qsizetype from) const
{
    const void* found = std::memchr(text.data() + from, c, std::size_t(text.size() - from));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

qsizetype XmlEntrySplitter::pastNext(qsizetype from, const char* needle, const char* problem) const
{
    // The callers start behind the opening mark, so its bytes cannot serve the closing one as
    // well: "<!-->" is still an open comment.
    const QByteArrayView rest = text.sliced(std::min(from, text.size()));
    const qsizetype found = rest.indexOf(QByteArrayView(needle));
    if (found < 0)
        throw Malformed(problem, text.size());
    return from + found + qsizetype(std::strlen(needle));
}

qsizetype XmlEntrySplitter::pastName(qsizetype from) const
{
    qsizetype index = from;
    while (index < text.size() && !endsName(text[index]))
        ++index;
    return index;
}

qsizetype XmlEntrySplitter::pastTag(qsizetype from, bool& empty) const
{
    for (qsizetype index = from; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '"' || c == '\'') {
            // A quoted value is jumped over whole, so that the '>' in <a b="x>y"> does not end the
            // tag.
            const qsizetype close = find(c, index + 1);
            if (close < 0)
                throw Malformed(badAttribute, index);
            index = close;
        } else if (c == '/' && at(index + 1) == '>') {
            empty = true;
            return index + 2;
        } else if (c == '>') {
            empty = false;
            return index + 1;
        } else if (c == '<') {
            throw Malformed(badStartTag, index);
        }
    }
    throw Malformed(badStartTag, text.size());
}

qsizetype XmlEntrySplitter::pastDoctype(qsizetype from) const
{
    // Counts the brackets of the internal subset: in <!DOCTYPE a [<!ELEMENT b ANY>]> the first '>'
    // stands at depth 1 and is passed over, the second at depth 0 ends the declaration.
    int depth = 0;
    for (qsizetype index = from + 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '"' || c == '\'') {
            const qsizetype close = find(c, index + 1);
            if (close < 0)
                break;
            index = close;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return index + 1;
        }
    }
    throw Malformed(badDoctype, from);
}

qsizetype XmlEntrySplitter::pastSkipped(qsizetype index) const
{
    // Most tags are elements: only '!' and '?' can start anything skipped.
    const char kind = at(index + 1);
    if (kind != '!' && kind != '?')
        return index;
    if (startsWith(index, "<!--"))
        return pastNext(index + 4, "-->", badComment);
    if (startsWith(index, "<![CDATA["))
        return pastNext(index + 9, "]]>", badCdata);
    if (startsWith(index, "<?")) {
        // The parser wants a target name, which may not start with a digit, '-' or '.'.
        if (!isNameStart(at(index + 2)))
            throw Malformed(badInstruction, index + 2);
        return pastNext(index + 2, "?>", badInstruction);
    }
    return index;
}

qsizetype XmlEntrySplitter::pastEndTag(qsizetype index, QByteArrayView* name) const
{
    const qsizetype nameEnd = pastName(index + 2);
    if (name)
        *name = text.sliced(index + 2, nameEnd - index - 2);
    qsizetype close = nameEnd;
    // Only white space may stand between the name and the '>': "</r >" passes, "</r x>" is refused
    // at the x.
    while (close < text.size() && isSpace(text[close]))
        ++close;
    if (at(close) != '>')
        throw Malformed(badEndTag, close);
    return close + 1;
}

// Counts open tags until the first one is closed. For <a><b/>t</a> the depth goes to 1 at <a>,
// stays there at <b/> and returns to 0 at </a>. Comments, CDATA sections and instructions are
// passed over first, so a '<' inside them does not count.
qsizetype XmlEntrySplitter::pastElement(qsizetype begin) const
{
    int depth = 0;
    qsizetype index = begin;
    for (;;) {
        // The start tag at begin is taken as it is; after it the text up to the next '<' is
        // skipped.
        if (index != begin) {
            index = find('<', index);
            if (index < 0)
                throw Malformed(mismatch, text.size());
        }
        const qsizetype skipped = pastSkipped(index);
        if (skipped != index) {
            index = skipped;
            continue;
        }
        // Inside a child only the nesting counts; its parser checks the names.
        if (at(index + 1) == '/') {
            const qsizetype close = find('>', index);
            if (close < 0)
                throw Malformed(badEndTag, text.size());
            index = close + 1;
            if (--depth == 0)
                return index;
            continue;
        }
        if (at(index + 1) == '!')
            throw Malformed(badTagType, index);
        // Also true when '<' is the last byte held, which makes withEnoughText read on.
        if (endsName(at(index + 1)))
            throw Malformed(badStartTag, index);
        bool empty = false;
        // The name's first byte was just checked, and pastTag walks over the rest of it like any
        // other byte.
        index = pastTag(index + 2, empty);
        if (!empty)
            ++depth;
        else if (depth == 0)
            return index;
    }
}

QByteArrayView XmlEntrySplitter::nextChild()
{
    return withEnoughText([this] { return childAtPosition(); });
}

QByteArrayView XmlEntrySplitter::childAtPosition()
{
    // An empty view can mean the end because a child is never empty: it has at least a '<' and a
    // '>'. After the root's end tag, or with an empty root, every further call comes straight here
    // and returns it.
    while (!finished) {
        const qsizetype index = find('<', position);
        if (index < 0)
            throw Malformed(mismatch, text.size());
        const qsizetype skipped = pastSkipped(index);
        if (skipped != index) {
            position = skipped;
            continue;
        }
        if (at(index + 1) == '/') {
            QByteArrayView name;
            position = pastEndTag(index, &name);
            // Must stay ahead of checkEpilog, which may move the buffer that name points into.
            if (name != root)
                throw Malformed(mismatch, index);
            finished = true;
            checkEpilog();
            break;
        }
        if (at(index + 1) == '!')
            throw Malformed(badTagType, index);
        position = pastElement(index);
        return text.sliced(index, position - index);
    }
    return {};
}

// After the root the parser still reads whole elements, comments and instructions, and
// refuses a stray end tag; whatever stands there is given to it, behind an empty element.
void XmlEntrySplitter::checkEpilog()
{
    readToEnd();
    const qsizetype epilog = position;
    if (std::all_of(text.begin() + epilog, text.end(), isSpace))
        return;
    // pugixml refuses a document without an element, so an epilog of just a comment would fail
    // without this one. Its 4 bytes are taken off again in parse: a fault the parser puts at 6,
    // with the epilog at 100, is reported at 102.
    static constexpr QByteArrayView before = "<_/>";
    parse(before.toByteArray() + text.sliced(epilog).toByteArray(), before.size(), epilog);
}

void XmlEntrySplitter::parse(QByteArray piece, qsizetype added, qsizetype offset)
{
    // The parser writes into the buffer it is given, so piece is a copy and the text held stays as
    // read.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        piece.data(), size_t(piece.size()), parseFlags, pugi::encoding_utf8);
    // The lower bound of 0 keeps a fault placed inside the added bytes from pointing before
    // offset.
    if (!parsed)
        throw Malformed(
            parsed.description(), offset + std::max<qsizetype>(0, parsed.offset - added));
}
