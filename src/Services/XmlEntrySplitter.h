#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <limits>
#include <stdexcept>

class QIODevice;

// Finds the root element of an XML text and the extent of each of its child elements, without
// building a tree, so that each child can be parsed on its own: a large directory then never
// needs the whole document's tree at once, nor its whole text. The text is read from a device a
// piece at a time, and only what is not yet handed out is kept. It follows comments, processing
// instructions, CDATA sections, a document type declaration and quoted attribute values, and it
// refuses what the parser refuses in the whole document: a NUL byte ends the text, an instruction
// needs a target, and what stands before the first child and after the root is read by the
// parser itself. Checking each child's own markup is left to the parser that reads it.
class XmlEntrySplitter
{
public:
    // A text that holds no root element, or whose structure around the children is broken.
    class Malformed : public std::runtime_error
    {
    public:
        Malformed(const char* description, qsizetype offset)
            : std::runtime_error(description)
            , offset(offset)
        {
        }
        // Counted in bytes from the start of the text.
        const qsizetype offset;
    };

    // The device failed, or holds more than the size limit.
    class Unreadable : public std::runtime_error
    {
    public:
        Unreadable(const QString& message, bool tooLarge)
            : std::runtime_error(message.toStdString())
            , tooLarge(tooLarge)
        {
        }
        const bool tooLarge;
    };

    static constexpr qsizetype defaultPieceSize = 4 * 1024 * 1024;

    // Reads source (open for reading) up to the root's start tag, then on as the children are
    // asked for, pieceSize bytes or more at a time. Throws Malformed or Unreadable.
    explicit XmlEntrySplitter(QIODevice& source,
        qint64 sizeLimit = std::numeric_limits<qint64>::max(),
        qsizetype pieceSize = defaultPieceSize);

    QByteArrayView rootName() const { return root; }

    // The next child element of the root, from its '<' to the end of its end tag, valid until
    // the next call; an empty view once the root's end tag is reached. Throws Malformed or
    // Unreadable.
    QByteArrayView nextChild();
    // Where child, the last one handed out, starts in the text.
    qsizetype offsetOf(QByteArrayView child) const { return base + (child.data() - text.data()); }

private:
    char at(qsizetype index) const { return index < text.size() ? text[index] : '\0'; }
    bool startsWith(qsizetype index, const char* prefix) const;
    // Index of the first c at or after from, or -1.
    qsizetype find(char c, qsizetype from) const;
    // Index just past the first needle at or after from; throws Malformed when there is none.
    qsizetype pastNext(qsizetype from, const char* needle, const char* problem) const;
    qsizetype pastName(qsizetype from) const;
    // Index just past the '>' of the tag whose name ends at from, and whether it was "/>".
    qsizetype pastTag(qsizetype from, bool& empty) const;
    qsizetype pastDoctype(qsizetype from) const;
    // Index just past the end tag at index; its name goes to name when given.
    qsizetype pastEndTag(qsizetype index, QByteArrayView* name) const;
    // Index just past the element whose start tag is at begin, with all it holds.
    qsizetype pastElement(qsizetype begin) const;
    void findRoot();
    QByteArrayView childAtPosition();
    void checkEpilog();
    // Has the parser read a piece made of the text from offset on, after added bytes of its
    // own; throws Malformed with the parser's words where it refuses.
    static void parse(QByteArray piece, qsizetype added, qsizetype offset);
    // Index just past a comment, CDATA section or processing instruction at index, or index.
    qsizetype pastSkipped(qsizetype index) const;

    // Runs step on the text held; where it meets the end of what is held before the end of the
    // text, reads more and runs it again from the same position.
    template<typename Step> auto withEnoughText(Step step);
    // Drops the text before keepFrom and reads at least as much again as is kept, or a piece.
    void readMore(qsizetype keepFrom);
    void readToEnd();
    // Appends up to room bytes from the source, up to its end or a NUL byte.
    void append(qsizetype room);

    QIODevice& source;
    qint64 sizeLimit;
    qsizetype pieceSize;
    // What is held of the text: buffer's first bytes, from the text's byte base on, up to its
    // end once complete (the parser takes a NUL byte for the end).
    QByteArray buffer;
    QByteArrayView text;
    qsizetype base = 0;
    bool complete = false;
    QByteArray root;
    qsizetype position = 0;
    bool finished = false;
};
