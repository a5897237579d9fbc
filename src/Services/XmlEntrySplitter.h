#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

// Finds the root element of an XML text and the extent of each of its child elements, without
// building a tree, so that each child can be parsed on its own: a large directory then never
// needs the whole document's tree at once. It follows comments, processing instructions,
// CDATA sections, a document type declaration and quoted attribute values, and it refuses
// what the parser refuses in the whole document: a NUL byte ends the text, an instruction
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
        const qsizetype offset;
    };

    // Reads up to the root's start tag. Throws Malformed.
    explicit XmlEntrySplitter(QByteArrayView text);

    QByteArrayView rootName() const { return root; }

    // The next child element of the root, from its '<' to the end of its end tag; an empty
    // view once the root's end tag is reached. Throws Malformed.
    QByteArrayView nextChild();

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
    void checkEpilog();
    // Has the parser read a piece made of the text from offset on, after added bytes of its
    // own; throws Malformed with the parser's words where it refuses.
    static void parse(QByteArray piece, qsizetype added, qsizetype offset);
    // Index just past a comment, CDATA section or processing instruction at index, or index.
    qsizetype pastSkipped(qsizetype index) const;

    QByteArrayView text;
    QByteArrayView root;
    qsizetype position = 0;
    bool finished = false;
};
