-- The sample battle: places the map "Demo" under a new object "Battle", logs the load's progress,
-- then works a few cells of the loaded map: a colour and a highlight, two cells covered by fog, one
-- cell raised a level, and the grid shown; then places a city on a free cell and gives it a team,
-- shows a path, hides it, and leaves a second one shown, puts the minimap panel at the scene root
-- and turns the board camera to the buildings.
Battle = {}

local function CellAt(map, col, row)
    return map:GetGridFromOffsetCoord(Vector2.New(col, row))
end

local function WorkCells(map)
    for i = 0, map.grids.Length - 1 do
        local c = map.grids[i].coord
        map:SetFowState(c.x, c.z, FogState.Insight)
    end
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
    print("Battle: every cell in sight, (2, 2) marked, (5, 3) and (6, 3) covered, (1, 1) raised to " ..
        raised.elevation .. ", grid shown")
end

local function PlaceCity(map, col, row)
    local cell = CellAt(map, col, row)
    if cell.buildProperty ~= nil or cell.unit ~= nil then
        print("Battle: cell (" .. col .. ", " .. row .. ") is taken, no city placed")
        return
    end
    local model = Ostrel.ObjectModel.CreateBuilding(Ostrel.BuildingType.City, map.hexObjectLayer, nil, map.theme)
    model.transform.position = map:PositionAtGrid(col, row)
    model.grid = cell
    cell.buildingModel = model
    print("Battle: city \"" .. model.property.name .. "\" placed on (" .. col .. ", " .. row .. ")")
    local city = model.property
    city.team = 3
    model.property = city
    print("Battle: city on (" .. col .. ", " .. row .. ") given team " .. model.property.team)
end

local function ShowPaths(map)
    local first = map:ShowPath({ map:PositionAtGrid(2, 2), map:PositionAtGrid(4, 3), map:PositionAtGrid(6, 2) })
    print("Battle: path " .. first .. " shown")
    map:HidePath(first)
    print("Battle: path " .. first .. " hidden")
    local second = map:ShowPath({ map:PositionAtGrid(2, 9), map:PositionAtGrid(4, 9), map:PositionAtGrid(5, 7),
        map:PositionAtGrid(8, 7) })
    print("Battle: path " .. second .. " shown")
end

local function ShowMinimap(map)
    local template = Brimwork.LuaHelper.GetResManager():LoadAbPrefab("prefabs-minimappanel", "MinimapPanel")
    local panel = Object.Instantiate(template)
    print("Battle: minimap panel \"" .. panel.name .. "\" placed at the scene root")
    map.hexCamera:FocusOn(map:PositionAtGrid(4, 8), false)
    print("Battle: board camera on (4, 8)")
end

function Battle.Start()
    local battle = GameObject("Battle")
    Ostrel.HexMap.LoadMapAsync("Demo", battle.transform,
        function(ok)
            print("Battle: map loaded " .. tostring(ok))
            if ok then
                local map = battle.transform:GetChild(0):GetComponent(Ostrel.HexMap)
                WorkCells(map)
                PlaceCity(map, 4, 8)
                ShowPaths(map)
                ShowMinimap(map)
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
