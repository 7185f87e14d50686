/*
 * Builds an XML tree through start, attribute, text and end calls, with a stack of open elements
 * deciding where each piece goes. Starting an element pushes it and ending one pops it; the text
 * is produced from the tree on request.
 */
#include "hexmap/XmlWriter.h"

#include <sstream>
#include <stdexcept>

XmlWriter::XmlWriter() = default;

pugi::xml_node XmlWriter::Current() const {
    // With nothing open the document itself is the parent, which is what allows several top-level
    // elements.
    return open_.empty() ? pugi::xml_node(doc_) : open_.back();
}

void XmlWriter::WriteStartElement(const std::string& name) {
    if (name.empty()) {
        throw std::invalid_argument("XmlWriter: empty element name");
    }
    open_.push_back(Current().append_child(name.c_str()));
}

void XmlWriter::WriteAttributeString(const std::string& name, const std::string& value) {
    if (open_.empty()) {
        throw std::logic_error("XmlWriter: attribute \"" + name + "\" written outside an element");
    }
    open_.back().append_attribute(name.c_str()).set_value(value.c_str());
}

void XmlWriter::WriteString(const std::string& text) {
    if (open_.empty()) {
        throw std::logic_error("XmlWriter: text written outside an element");
    }
    open_.back().append_child(pugi::node_pcdata).set_value(text.c_str());
}

void XmlWriter::WriteEndElement() {
    if (open_.empty()) {
        throw std::logic_error("XmlWriter: no element to end");
    }
    open_.pop_back();
}

void XmlWriter::WriteEndDocument() {
    // The elements are already in the tree, so forgetting them is enough to close them.
    open_.clear();
}

std::string XmlWriter::ToString() const {
    std::ostringstream out;
    doc_.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}
