/*
 * Turns a parsed XML document into a flat list of nodes in document order and lets callers step
 * through it. The constructor does all the parsing and flattening, Read only advances an index,
 * and the queries look at the entry that Cur finds. The entries are handles into the parsed
 * document, which the reader keeps beside them.
 */
#include "hexmap/XmlReader.h"

#include <stdexcept>

namespace {

bool IsText(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Looks at direct children only, which is enough: a child element counts as content even when it
// is empty itself.
bool HasContent(const pugi::xml_node& element) {
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element || IsText(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

XmlReader::XmlReader(std::string_view text) {
    // pugixml's defaults skip the document type, comments and processing instructions and never
    // resolve custom entities; only XML's own escapes are expanded.
    const unsigned options =
        pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;
    const pugi::xml_parse_result r = doc_.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!r) {
        throw std::runtime_error(std::string("XML: ") + r.description() + " at offset " +
                                 std::to_string(r.offset));
    }
    // Flatten without recursion: deeply nested input must not exhaust the stack.
    pugi::xml_node n = doc_.first_child();
    // For an element a holding an empty b and then text, the list is: a at depth 0, b at 1, text
    // at 1, end of a at 0.
    int depth = 0;
    while (n) {
        pugi::xml_node descend;
        if (n.type() == pugi::node_element) {
            const bool empty = !HasContent(n);
            nodes_.push_back({NodeType::Element, n, depth, empty});
            if (!empty) {
                descend = n.first_child();
            }
        } else if (IsText(n)) {
            nodes_.push_back({NodeType::Text, n, depth, false});
        }
        if (descend) {
            n = descend;
            ++depth;
            continue;
        }
        // Next sibling, closing the elements we climb out of.
        while (n && !n.next_sibling()) {
            // A node without a next sibling is the last in its parent, so moving up means the
            // parent's content is done and its end entry is due. One deep node can close several
            // elements in a row.
            n = n.parent();
            if (!n || n.type() == pugi::node_document) {
                // Reaching the document node ends the walk; the null node stops both loops.
                n = pugi::xml_node();
                break;
            }
            --depth;
            nodes_.push_back({NodeType::EndElement, n, depth, false});
        }
        if (n) {
            n = n.next_sibling();
        }
    }
}

// Gives null before the first Read and after the end, which the queries turn into None, empty
// text, false or 0. While reading, next_ is one past the current entry, hence the minus 1.
const XmlReader::Node* XmlReader::Cur() const {
    if (!started_ || eof_ || next_ == 0) {
        return nullptr;
    }
    return &nodes_[next_ - 1];
}

bool XmlReader::Read() {
    started_ = true;
    if (eof_ || next_ >= nodes_.size()) {
        eof_ = true;
        return false;
    }
    ++next_;
    return true;
}

XmlReader::NodeType XmlReader::nodeType() const {
    const Node* c = Cur();
    return c ? c->type : NodeType::None;
}

std::string XmlReader::Name() const {
    const Node* c = Cur();
    return c && c->type != NodeType::Text ? c->node.name() : "";
}

std::string XmlReader::Value() const {
    const Node* c = Cur();
    return c && c->type == NodeType::Text ? c->node.value() : "";
}

bool XmlReader::IsEmptyElement() const {
    const Node* c = Cur();
    return c && c->type == NodeType::Element && c->empty;
}

int XmlReader::Depth() const {
    const Node* c = Cur();
    return c ? c->depth : 0;
}

std::optional<std::string> XmlReader::GetAttribute(const std::string& name) const {
    const Node* c = Cur();
    if (!c || c->type != NodeType::Element) {
        return std::nullopt;
    }
    const pugi::xml_attribute a = c->node.attribute(name.c_str());
    if (!a) {
        return std::nullopt;
    }
    return std::string(a.value());
}

bool XmlReader::HasAttributes() const {
    const Node* c = Cur();
    return c && c->type == NodeType::Element && c->node.first_attribute();
}

bool XmlReader::ReadToFollowing(const std::string& name) {
    while (Read()) {
        if (nodeType() == NodeType::Element && Name() == name) {
            return true;
        }
    }
    return false;
}

bool XmlReader::IsStartElement(const std::string& name) {
    // Reads only if nothing was read yet, so repeated calls test the same node.
    if (!started_) {
        Read();
    }
    return nodeType() == NodeType::Element && (name.empty() || Name() == name);
}
