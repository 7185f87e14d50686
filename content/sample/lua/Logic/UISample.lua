-- The widgets sample: opens the panel "UISample" through the panel manager, turns a page, scrolls
-- the list to an item, taps the link, writes a picture of the screen into the data folder's
-- "shots/uisample.png" and closes the panel, then calls `done`. Logs each step.
UISample = {}

local function Component(panel, path, type)
    local child = panel.transform:Find(path)
    return child.gameObject:GetComponent(type)
end

-- A tap at the middle of the link text, made as the event system would hand it over.
local function TapLink(rich)
    local tap = PointerEventData.New()
    tap.position = RectTransformUtility.WorldToScreenPoint(nil, rich.transform.position)
    rich:OnPointerClick(tap)
end

local function Steps(panels, done)
    -- The manager stacks the panel once the show is over.
    coroutine.step()
    local panel = panels:GetPanel("UISample")
    local title = Component(panel, "Title", Text)
    print("UISample: title " .. title.text)

    -- The page view makes one dot per page at its dots' centre: set them side by side.
    local dots = panel.transform:Find("Dots")
    for i = 0, dots.childCount - 1 do
        dots:GetChild(i).anchoredPosition = Vector2((i - (dots.childCount - 1) / 2) * 28, 0)
    end
    local pages = Component(panel, "Pages", Ostrel.ScrollPageView)
    pages:JumpPage(1, true)
    print("UISample: page view on page 2 of 3")

    local list = Component(panel, "List", ScrollViewNavigation)
    list:Navigate(panel.transform:Find("List/Content/Item7"))
    print("UISample: list navigating to Item7")

    local rich = Component(panel, "Link", RichTextEx)
    rich.onHrefClick = VoidOnHrefClick(function(href)
        print("UISample: link tapped " .. href)
    end)
    TapLink(rich)

    -- The navigator's tween takes 0.8 s.
    coroutine.wait(1)
    local path = Brimwork.Util.DataPath .. "shots/uisample.png"
    ScreenCaptureTool.Instance:ScreenCaptureToFile(Rect(0, 0, Screen.width, Screen.height), path, function()
        print("UISample: picture written to " .. path)
        panels:Close()
        print("UISample: panel closed")
        done()
    end)
end

function UISample.Run(done)
    TextManager.LoadLanguage("zh_cn")
    local panels = Brimwork.LuaHelper.GetPanelManager()
    panels:ShowPanel(1, "UISample", function(name)
        print("UISample: panel shown " .. name)
        coroutine.start(Steps, panels, done)
    end)
end

return UISample
