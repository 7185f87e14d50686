-- The binding layer's base script: value types (plain tables sharing a metatable, so the JIT sees
-- field reads), the class helper, events and the per-frame beats the host raises.
local rawget, rawset, setmetatable, getmetatable = rawget, rawset, setmetatable, getmetatable
local sqrt, abs, acos, sin, cos, atan2, floor = math.sqrt, math.abs, math.acos, math.sin, math.cos, math.atan2, math.floor
local min, max = math.min, math.max
local type, tostring, pairs, ipairs, error, xpcall, traceback = type, tostring, pairs, ipairs, error, xpcall, debug.traceback
local format = string.format

local Rad2Deg = 57.295779513082
local Deg2Rad = 0.017453292519943

-- A value type: Name.New(...), Name(...), methods on the table, read-only computed properties.
local function valuetype(name, getters)
    local T = {}
    local get = getters or {}
    T.__index = function(t, k)
        local v = rawget(T, k)
        if v ~= nil then return v end
        local g = get[k]
        if g ~= nil then return g(t) end
        return nil
    end
    T.__typename = name
    setmetatable(T, { __call = function(_, ...) return T.New(...) end })
    _G[name] = T
    return T, get
end

local function clamp01(t)
    if t < 0 then return 0 elseif t > 1 then return 1 end
    return t
end

------------------------------------------------------------------------------------------- Mathf
-- Scalar helpers with the engine's rules: rounding halves go to the even neighbour, and Clamp
-- with min > max gives min below min, else max above max.
Mathf = {
    PI = math.pi, Infinity = math.huge, NegativeInfinity = -math.huge,
    Deg2Rad = Deg2Rad, Rad2Deg = Rad2Deg, Epsilon = 1.401298e-45,
}
function Mathf.Clamp(v, lo, hi)
    if v < lo then return lo elseif v > hi then return hi end
    return v
end
function Mathf.Clamp01(v)
    if v < 0 then return 0 elseif v > 1 then return 1 end
    return v
end
function Mathf.Lerp(a, b, t) return a + (b - a) * clamp01(t) end
function Mathf.LerpUnclamped(a, b, t) return a + (b - a) * t end
function Mathf.Round(v)
    local f = floor(v)
    local d = v - f
    if d > 0.5 or (d == 0.5 and f % 2 ~= 0) then return f + 1 end
    return f
end
function Mathf.Sign(v) if v >= 0 then return 1 end return -1 end
function Mathf.Approximately(a, b) return abs(b - a) < max(1e-6 * max(abs(a), abs(b)), 1.121039e-44) end
Mathf.Abs, Mathf.Max, Mathf.Min, Mathf.Sqrt, Mathf.Floor = abs, max, min, sqrt, floor
Mathf.Sin, Mathf.Cos, Mathf.Atan2, Mathf.Acos = sin, cos, atan2, acos

----------------------------------------------------------------------------------------- Vector2
local Vector2, v2get = valuetype("Vector2")
function Vector2.New(x, y) return setmetatable({ x = x or 0, y = y or 0 }, Vector2) end
function Vector2:Set(x, y) self.x = x or 0; self.y = y or 0 end
function Vector2:Clone() return Vector2.New(self.x, self.y) end
function Vector2:SqrMagnitude() return self.x * self.x + self.y * self.y end
function Vector2:Magnitude() return sqrt(self.x * self.x + self.y * self.y) end
function Vector2:Normalize()
    local m = self:Magnitude()
    if m > 1e-5 then return Vector2.New(self.x / m, self.y / m) end
    return Vector2.New(0, 0)
end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end
function Vector2.Distance(a, b) local dx, dy = a.x - b.x, a.y - b.y return sqrt(dx * dx + dy * dy) end
function Vector2.Lerp(a, b, t) t = clamp01(t) return Vector2.New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
v2get.magnitude = Vector2.Magnitude
v2get.sqrMagnitude = Vector2.SqrMagnitude
v2get.normalized = Vector2.Normalize
v2get.zero = function() return Vector2.New(0, 0) end
Vector2.__add = function(a, b) return Vector2.New(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return Vector2.New(a.x - b.x, a.y - b.y) end
Vector2.__mul = function(a, b)
    if type(a) == "number" then return Vector2.New(b.x * a, b.y * a) end
    if type(b) == "number" then return Vector2.New(a.x * b, a.y * b) end
    return Vector2.New(a.x * b.x, a.y * b.y)
end
Vector2.__div = function(a, d) return Vector2.New(a.x / d, a.y / d) end
Vector2.__unm = function(a) return Vector2.New(-a.x, -a.y) end
Vector2.__eq = function(a, b) local dx, dy = a.x - b.x, a.y - b.y return dx * dx + dy * dy < 9.999999e-11 end
Vector2.__tostring = function(a) return format("(%.2f, %.2f)", a.x, a.y) end
function Vector2.zero() return Vector2.New(0, 0) end
function Vector2.one() return Vector2.New(1, 1) end

----------------------------------------------------------------------------------------- Vector3
local Vector3, v3get = valuetype("Vector3")
function Vector3.New(x, y, z) return setmetatable({ x = x or 0, y = y or 0, z = z or 0 }, Vector3) end
function Vector3:Set(x, y, z) self.x = x or 0; self.y = y or 0; self.z = z or 0 end
function Vector3:Clone() return Vector3.New(self.x, self.y, self.z) end
function Vector3:SqrMagnitude() return self.x * self.x + self.y * self.y + self.z * self.z end
function Vector3:Magnitude() return sqrt(self.x * self.x + self.y * self.y + self.z * self.z) end
function Vector3:Normalize()
    local m = self:Magnitude()
    if m > 1e-5 then return Vector3.New(self.x / m, self.y / m, self.z / m) end
    return Vector3.New(0, 0, 0)
end
function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function Vector3.Cross(a, b)
    return Vector3.New(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
function Vector3.Distance(a, b)
    local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
    return sqrt(dx * dx + dy * dy + dz * dz)
end
function Vector3.Lerp(a, b, t)
    t = clamp01(t)
    return Vector3.New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end
function Vector3.Angle(a, b)
    local d = sqrt(a:SqrMagnitude() * b:SqrMagnitude())
    if d < 1e-15 then return 0 end
    return acos(max(-1, min(1, Vector3.Dot(a, b) / d))) * Rad2Deg
end
function Vector3.Scale(a, b) return Vector3.New(a.x * b.x, a.y * b.y, a.z * b.z) end
function Vector3.Max(a, b) return Vector3.New(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)) end
function Vector3.Min(a, b) return Vector3.New(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)) end
v3get.magnitude = Vector3.Magnitude
v3get.sqrMagnitude = Vector3.SqrMagnitude
v3get.normalized = Vector3.Normalize
Vector3.__add = function(a, b) return Vector3.New(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return Vector3.New(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__mul = function(a, b)
    if type(a) == "number" then return Vector3.New(b.x * a, b.y * a, b.z * a) end
    if type(b) == "number" then return Vector3.New(a.x * b, a.y * b, a.z * b) end
    return Vector3.New(a.x * b.x, a.y * b.y, a.z * b.z)
end
Vector3.__div = function(a, d) return Vector3.New(a.x / d, a.y / d, a.z / d) end
Vector3.__unm = function(a) return Vector3.New(-a.x, -a.y, -a.z) end
Vector3.__eq = function(a, b)
    local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
    return dx * dx + dy * dy + dz * dz < 9.999999e-11
end
Vector3.__tostring = function(a) return format("(%.2f, %.2f, %.2f)", a.x, a.y, a.z) end
function Vector3.zero() return Vector3.New(0, 0, 0) end
function Vector3.one() return Vector3.New(1, 1, 1) end
function Vector3.up() return Vector3.New(0, 1, 0) end
function Vector3.down() return Vector3.New(0, -1, 0) end
function Vector3.left() return Vector3.New(-1, 0, 0) end
function Vector3.right() return Vector3.New(1, 0, 0) end
function Vector3.forward() return Vector3.New(0, 0, 1) end
function Vector3.back() return Vector3.New(0, 0, -1) end

----------------------------------------------------------------------------------------- Vector4
local Vector4, v4get = valuetype("Vector4")
function Vector4.New(x, y, z, w) return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 0 }, Vector4) end
function Vector4:Set(x, y, z, w) self.x = x or 0; self.y = y or 0; self.z = z or 0; self.w = w or 0 end
function Vector4:Magnitude() return sqrt(self.x * self.x + self.y * self.y + self.z * self.z + self.w * self.w) end
function Vector4.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
v4get.magnitude = Vector4.Magnitude
Vector4.__add = function(a, b) return Vector4.New(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return Vector4.New(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, d)
    if type(a) == "number" then a, d = d, a end
    return Vector4.New(a.x * d, a.y * d, a.z * d, a.w * d)
end
Vector4.__eq = function(a, b) return Vector4.Dot(a - b, a - b) < 9.999999e-11 end
Vector4.__tostring = function(a) return format("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w) end
function Vector4.zero() return Vector4.New(0, 0, 0, 0) end

-------------------------------------------------------------------------------------- Quaternion
-- Degrees; Euler angles turn about z, then x, then y.
local Quaternion, qget = valuetype("Quaternion")
function Quaternion.New(x, y, z, w) return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 1 }, Quaternion) end
function Quaternion:Set(x, y, z, w) self.x = x or 0; self.y = y or 0; self.z = z or 0; self.w = w or 1 end
function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
function Quaternion.Euler(x, y, z)
    if type(x) == "table" then x, y, z = x.x, x.y, x.z end
    local hx, hy, hz = x * Deg2Rad * 0.5, y * Deg2Rad * 0.5, z * Deg2Rad * 0.5
    local sx, cx, sy, cy, sz, cz = sin(hx), cos(hx), sin(hy), cos(hy), sin(hz), cos(hz)
    return Quaternion.New(
        cy * sx * cz + sy * cx * sz,
        sy * cx * cz - cy * sx * sz,
        cy * cx * sz - sy * sx * cz,
        cy * cx * cz + sy * sx * sz)
end
function Quaternion.AngleAxis(angle, axis)
    local m = sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z)
    if m < 1e-6 then return Quaternion.New(0, 0, 0, 1) end
    local h = angle * Deg2Rad * 0.5
    local s = sin(h) / m
    return Quaternion.New(axis.x * s, axis.y * s, axis.z * s, cos(h))
end
function Quaternion.Inverse(q)
    local n = Quaternion.Dot(q, q)
    if n < 1e-12 then return Quaternion.New(0, 0, 0, 1) end
    return Quaternion.New(-q.x / n, -q.y / n, -q.z / n, q.w / n)
end
function Quaternion.Angle(a, b)
    local d = min(abs(Quaternion.Dot(a, b)), 1)
    if d > 0.999999 then return 0 end
    return acos(d) * 2 * Rad2Deg
end
function Quaternion.MulVec3(q, v)
    local x2, y2, z2 = q.x * 2, q.y * 2, q.z * 2
    local xx, yy, zz = q.x * x2, q.y * y2, q.z * z2
    local xy, xz, yz = q.x * y2, q.x * z2, q.y * z2
    local wx, wy, wz = q.w * x2, q.w * y2, q.w * z2
    return Vector3.New(
        (1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
        (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
        (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z)
end
Quaternion.__mul = function(a, b)
    if getmetatable(b) == Vector3 then return Quaternion.MulVec3(a, b) end
    return Quaternion.New(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Quaternion.__eq = function(a, b) return Quaternion.Dot(a, b) > 0.999999 end
Quaternion.__tostring = function(a) return format("(%.5f, %.5f, %.5f, %.5f)", a.x, a.y, a.z, a.w) end
function Quaternion.identity() return Quaternion.New(0, 0, 0, 1) end
qget.inverse = Quaternion.Inverse

------------------------------------------------------------------------------------------- Color
local Color, cget = valuetype("Color")
function Color.New(r, g, b, a) return setmetatable({ r = r or 0, g = g or 0, b = b or 0, a = a or 1 }, Color) end
function Color:Set(r, g, b, a) self.r = r or 0; self.g = g or 0; self.b = b or 0; self.a = a or 1 end
function Color.Lerp(x, y, t)
    t = clamp01(t)
    return Color.New(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
end
Color.__add = function(x, y) return Color.New(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a) end
Color.__sub = function(x, y) return Color.New(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a) end
Color.__mul = function(x, y)
    if type(x) == "number" then x, y = y, x end
    if type(y) == "number" then return Color.New(x.r * y, x.g * y, x.b * y, x.a * y) end
    return Color.New(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a)
end
Color.__eq = function(x, y)
    local dr, dg, db, da = x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a
    return dr * dr + dg * dg + db * db + da * da < 9.999999e-11
end
Color.__tostring = function(c) return format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end
cget.grayscale = function(c) return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b end
function Color.white() return Color.New(1, 1, 1, 1) end
function Color.black() return Color.New(0, 0, 0, 1) end
function Color.red() return Color.New(1, 0, 0, 1) end
function Color.green() return Color.New(0, 1, 0, 1) end
function Color.blue() return Color.New(0, 0, 1, 1) end
function Color.clear() return Color.New(0, 0, 0, 0) end

-------------------------------------------------------------------------------------------- Rect
local Rect, rget = valuetype("Rect")
function Rect.New(x, y, w, h) return setmetatable({ x = x or 0, y = y or 0, width = w or 0, height = h or 0 }, Rect) end
function Rect:Contains(p) return p.x >= self.x and p.x < self.x + self.width and p.y >= self.y and p.y < self.y + self.height end
rget.xMin = function(r) return r.x end
rget.yMin = function(r) return r.y end
rget.xMax = function(r) return r.x + r.width end
rget.yMax = function(r) return r.y + r.height end
rget.center = function(r) return Vector2.New(r.x + r.width * 0.5, r.y + r.height * 0.5) end
Rect.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
Rect.__tostring = function(r) return format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height) end

------------------------------------------------------------------------------------------- class
-- class(base): a table with "new" making instances; instances read missing fields from the class.
function class(base)
    local c = {}
    c.__index = c
    if base then setmetatable(c, { __index = base }) end
    c.super = base
    c.new = function(...)
        local o = setmetatable({}, c)
        local init = o.ctor
        if init then init(o, ...) end
        return o
    end
    return c
end

------------------------------------------------------------------------------------------- event
-- An ordered list of handlers. Handlers added or removed while the event fires take effect for
-- the next firing; an error in one handler is logged with its traceback and the others still run.
local Event = {}
Event.__index = Event

function event(name, safe)
    return setmetatable({ name = name or "event", safe = safe ~= false, list = {}, adds = {}, lock = false }, Event)
end

function Event:Add(func, obj)
    if type(func) ~= "function" then error("event:Add needs a function", 2) end
    local h = { func = func, obj = obj }
    if self.lock then
        self.adds[#self.adds + 1] = h
    else
        self.list[#self.list + 1] = h
    end
    return h
end

function Event:Remove(func, obj)
    for _, h in ipairs(self.list) do
        if h.func == func and h.obj == obj then h.removed = true end
    end
    for i = #self.adds, 1, -1 do
        local h = self.adds[i]
        if h.func == func and h.obj == obj then table.remove(self.adds, i) end
    end
    if not self.lock then self:Compact() end
end

function Event:Clear()
    for _, h in ipairs(self.list) do h.removed = true end
    self.adds = {}
    if not self.lock then self.list = {} end
end

function Event:Count()
    local n = 0
    for _, h in ipairs(self.list) do if not h.removed then n = n + 1 end end
    return n + #self.adds
end

function Event:Compact()
    local kept = {}
    for _, h in ipairs(self.list) do if not h.removed then kept[#kept + 1] = h end end
    for _, h in ipairs(self.adds) do kept[#kept + 1] = h end
    self.list, self.adds = kept, {}
end

function Event:__call(...)
    self.lock = true
    local list = self.list
    for i = 1, #list do
        local h = list[i]
        if not h.removed then
            if self.safe then
                local ok, err
                if h.obj ~= nil then
                    ok, err = xpcall(h.func, traceback, h.obj, ...)
                else
                    ok, err = xpcall(h.func, traceback, ...)
                end
                if not ok then
                    if BindingLogError then BindingLogError(tostring(err)) else print(err) end
                end
            elseif h.obj ~= nil then
                h.func(h.obj, ...)
            else
                h.func(...)
            end
        end
    end
    self.lock = false
    self:Compact()
end

--------------------------------------------------------------------------------------- the beats
UpdateBeat = event("Update")
LateUpdateBeat = event("LateUpdate")
FixedUpdateBeat = event("FixedUpdate")

-- Called by the host's beat component every frame (and every fixed step).
function Update(deltaTime, unscaledDeltaTime)
    UpdateBeat(deltaTime, unscaledDeltaTime)
end

function LateUpdate()
    LateUpdateBeat()
end

function FixedUpdate(fixedDeltaTime)
    FixedUpdateBeat(fixedDeltaTime)
end
