#pragma once
// A forward-only XML writer over a pugixml document, the form the scenario records write
// themselves through (`Save(writer)`). Elements are opened and closed in order; attributes go on the
// innermost open element. Several top-level elements are allowed (a fragment).
#include <string>
#include <vector>

#include <pugixml.hpp>

class XmlWriter {
public:
    XmlWriter();

    void WriteStartElement(const std::string& name);
    // Throws std::logic_error when no element is open.
    void WriteAttributeString(const std::string& name, const std::string& value);
    void WriteString(const std::string& text);
    // Throws std::logic_error when no element is open.
    void WriteEndElement();
    // Closes every element still open.
    void WriteEndDocument();

    int depth() const { return static_cast<int>(open_.size()); }
    // The text written so far, indented, without an XML declaration.
    std::string ToString() const;

private:
    pugi::xml_node Current() const;
    pugi::xml_document doc_;
    std::vector<pugi::xml_node> open_;
};
