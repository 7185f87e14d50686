#pragma once
// A forward-only XML reader, the form the scenario records read themselves from (`Load(reader)`).
// The text is parsed once by pugixml (no DTD, no entity declarations, nothing fetched; only the
// five predefined entities and character references are expanded) and then walked node by node in
// document order, the way a streaming reader walks it:
//   - an element gives an Element node, its content, then an EndElement node;
//   - an element is *empty* when it has no child element and no text (whitespace-only text is
//     dropped by the parser, so `<a/>`, `<a></a>` and `<a> </a>` are all empty). An empty element
//     gives only its Element node, with IsEmptyElement() true, and no EndElement node.
// Comments, processing instructions and the document type are skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class XmlReader {
public:
    enum class NodeType { None, Element, EndElement, Text };

    // Parses the whole text; malformed XML throws std::runtime_error with the parser's reason.
    explicit XmlReader(std::string_view text);

    // Moves to the next node; false at the end of the input (the reader then stays at its end).
    bool Read();
    bool eof() const { return eof_; }
    NodeType nodeType() const;
    // The element's name for Element and EndElement nodes, else empty.
    std::string Name() const;
    // The text of a Text node, else empty.
    std::string Value() const;
    bool IsEmptyElement() const;
    int Depth() const;
    // The attribute of the current Element node; none when it has no such attribute or the reader
    // is not on an element's start.
    std::optional<std::string> GetAttribute(const std::string& name) const;
    bool HasAttributes() const;

    // Reads until an element start named `name`; false (at the end) when there is none.
    bool ReadToFollowing(const std::string& name);
    // Reads the first node when nothing was read yet; true when then on an element's start (named
    // `name` when one is given).
    bool IsStartElement(const std::string& name = {});

private:
    struct Node {
        NodeType type;
        pugi::xml_node node;
        int depth;
        bool empty;
    };
    const Node* Cur() const;

    pugi::xml_document doc_;
    std::vector<Node> nodes_;
    size_t next_ = 0; // index of the node Read() moves to
    bool started_ = false;
    bool eof_ = false;
};
