-- The sample game: runs the widgets sample, then logs what it does, uses a text table, opens and
-- closes a panel, plays a music and a sound, runs a timer and starts the sample battle.
Game = {}

local frames = 0
local ticks = 0
local panelShownAt = nil

local function OnTick()
    ticks = ticks + 1
    print("Game: timer tick " .. ticks)
end

function Game.OnInitOK()
    print("Game.OnInitOK")
    -- The widgets sample runs first; the rest follows once its panel is closed.
    require("Logic/UISample")
    UISample.Run(Game.Start)
end

function Game.Start()
    TextManager.LoadLanguage("zh_cn")
    print("Game: text table says " .. TextManager.GetText("你好"))

    local sound = Brimwork.LuaHelper.GetSoundManager()
    sound:PlayBackSound("bgm")
    sound:Play2DSoundEffect("click")
    print("Game: music and sound started")

    local panels = Brimwork.LuaHelper.GetPanelManager()
    panels:ShowPanel(1, "HelloPanel", function(name, tbl)
        panelShownAt = frames
        print("Game: panel shown " .. name)
    end)

    local timers = Brimwork.LuaHelper.GetTimerManager()
    timers:AddTimer(OnTick, 0.5, 3)
    print("Game: timer started")

    require("Logic/Battle")
    Battle.Start()
end

function Game.Update()
    frames = frames + 1
    if panelShownAt and frames == panelShownAt + 60 then
        Brimwork.LuaHelper.GetPanelManager():Close()
        print("Game: panel closed")
    end
end

function Game.OnDestroy()
    print("Game.OnDestroy after " .. frames .. " frames")
end

function Game.ExitGame()
    print("Game.ExitGame")
end
