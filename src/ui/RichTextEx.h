#pragma once
// A text whose links ("<a href=NAME>text</a>") show in blue and report taps with their NAME.
//
// The displayed form (m_OutputText) rewrites each link as "<color='#0000FF'>text</color>" and is
// rebuilt whenever the mesh is marked dirty, so the link list always follows the text. Each link
// knows its range of mesh vertices: 4 per code point of the displayed form before it, tag
// characters included, which is what the layout gives (one quad per code point). The hit boxes,
// one per line of link text, in local space, are refilled at each mesh build: until the first
// build after a text change they are the old text's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIVertex.h"

namespace Ostrel {
class RegexPattern;
}

class RichTextEx : public engine::Text, public engine::IPointerClickHandler {
public:
    using VoidOnHrefClick = std::function<void(const std::string& hefName)>;
    using ParseUrl = std::function<void(const std::string& urlPath)>;

    struct HrefInfo {
        std::int32_t startIndex = 0;
        std::int32_t endIndex = 0; // one past the last vertex of the link text
        std::string name;
        std::vector<engine::Rect> boxes;
    };

    struct EmojiInfo {
        float x = 0.0f;
        float y = 0.0f;
        float size = 0.0f;
        std::int32_t len = 0;
    };

    RichTextEx();
    ~RichTextEx() override;
    std::string typeName() const override { return "RichTextEx"; }
    void Visit(engine::FieldVisitor& v);

    VoidOnHrefClick onHrefClick;
    ParseUrl GetUrl;

    void SetVerticesDirty() override;
    // The displayed form of `outputText`; rebuilds the link list.
    virtual std::string GetOutputText(const std::string& outputText);
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // The first web-address-like run in `str` (dot-separated labels of letters, digits and hyphens),
    // or empty.
    static std::string GetURLWithString(const std::string& str);
    // Sets the text, cut to length - 1 characters and ".." when it is longer than `length` and does
    // not all fit the element. A cut before the first character (length 0) raises.
    void SetTextWithEllipsis(const std::string& value, int length);

    const std::string& outputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }

    static const Ostrel::RegexPattern& s_HrefRegex();
    static std::map<std::string, EmojiInfo>& EmojiIndex();

protected:
    void OnPopulateMesh(engine::VertexHelper& toFill) override;

private:
    std::string m_OutputText;
    std::vector<HrefInfo> m_HrefInfos;
    engine::UIVertex m_TempVerts[4];
};
