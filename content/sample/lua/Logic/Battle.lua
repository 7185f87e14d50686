-- The sample battle: places the map "Demo" under a new object "Battle", logs the load's progress,
-- then works a few cells of the loaded map: a colour and a highlight, two cells covered by fog, one
-- cell raised a level, and the grid shown.
Battle = {}

local function CellAt(map, col, row)
    return map:GetGridFromOffsetCoord(Vector2.New(col, row))
end

local function WorkCells(map)
    local marked = CellAt(map, 2, 2).coord
    map:SetGridColor(marked.x, marked.z, Color(1, 0, 0, 1))
    map:SetHighlightGrid(marked.x, marked.z)
    for _, at in ipairs({ { 5, 3 }, { 6, 3 } }) do
        local c = CellAt(map, at[1], at[2]).coord
        map:SetFowState(c.x, c.z, FogState.Covered)
    end
    local raised = CellAt(map, 1, 1)
    raised.elevation = raised.elevation + 1
    map:ShowGrid(true)
    print("Battle: cell (2, 2) marked, (5, 3) and (6, 3) covered, (1, 1) raised to " .. raised.elevation ..
        ", grid shown")
end

function Battle.Start()
    local battle = GameObject("Battle")
    Ostrel.HexMap.LoadMapAsync("Demo", battle.transform,
        function(ok)
            print("Battle: map loaded " .. tostring(ok))
            if ok then
                WorkCells(battle.transform:GetChild(0):GetComponent(Ostrel.HexMap))
            end
        end,
        function(perc, desc)
            print("Battle: " .. perc .. " " .. desc)
        end,
        function(ok)
            print("Battle: map placed " .. tostring(ok))
        end)
end

return Battle
