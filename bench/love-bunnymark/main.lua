-- The sprite workload of bench/bunnymark for this framework: N sprites of
-- one 32 x 32 image, each drawn size x size pixels (the image scaled about
-- its top-left corner), bounce around a 1280 x 720 window, moved by their own
-- velocity with dt = 1/144 each frame and drawn at float positions with the
-- default (linear) filter and normal alpha blending.
--
--   love bench/love-bunnymark [N] [frames] [size]   (defaults 10000, 300, 32)
--
-- Prints one line: bunnymark N=<n> frames=<f> size=<s> ms/frame=<x>. Timing starts
-- after one untimed frame (as the engine's program does) and ends once the
-- last frame is rasterised.

local IMAGE = 32
local DT = 1 / 144
local SEED = 20261216

local function positional(args, index, fallback, most)
    local s = args[index]
    if s == nil then return fallback end
    local v = tonumber(s)
    if v == nil or v <= 0 or v ~= math.floor(v) or (most and v > most) then
        io.stderr:write("bunnymark: not a positive count: " .. tostring(s) .. "\n")
        os.exit(2)
    end
    return v
end

-- 32 x 32, a transparent one-pixel border around an opaque gradient: the
-- engine program's image.
local function bunnyImage()
    local data = love.image.newImageData(32, 32)
    for y = 1, 30 do
        for x = 1, 30 do
            data:setPixel(x, y, x * 8 / 255, y * 8 / 255, 0xA0 / 255, 1)
        end
    end
    return love.graphics.newImage(data)
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local n = positional(args, 1, 10000)
    local frames = positional(args, 2, 300)
    local size = positional(args, 3, IMAGE, 720)
    local k = size / IMAGE
    local MAX_X, MAX_Y = 1280 - size, 720 - size

    local image = bunnyImage()
    local rng = love.math.newRandomGenerator(SEED)
    local xs, ys, vxs, vys = {}, {}, {}, {}
    for i = 1, n do
        xs[i] = rng:random() * MAX_X
        ys[i] = rng:random() * MAX_Y
        vxs[i] = rng:random() * 200 - 100
        vys[i] = rng:random() * 200 - 100
    end

    local g = love.graphics
    g.setBlendMode("alpha")
    g.setColor(1, 1, 1, 1)

    local function frame(last)
        love.event.pump()
        for _ in love.event.poll() do end
        for i = 1, n do
            local x = xs[i] + vxs[i] * DT
            local y = ys[i] + vys[i] * DT
            -- Past an edge: back on it, moving the other way (every drawn
            -- sprite inside the window, as in the engine's program).
            if x < 0 or x > MAX_X then
                x = x < 0 and 0 or MAX_X
                vxs[i] = -vxs[i]
            end
            if y < 0 or y > MAX_Y then
                y = y < 0 and 0 or MAX_Y
                vys[i] = -vys[i]
            end
            xs[i], ys[i] = x, y
        end
        g.origin()
        g.clear(0, 0, 0, 1)
        for i = 1, n do
            g.draw(image, xs[i], ys[i], 0, k, k)
        end
        -- A present off screen only queues the frame: reading the last one
        -- back waits until it and those before it are rasterised.
        if last then g.captureScreenshot(function() end) end
        g.present()
    end

    frame()
    local start = love.timer.getTime()
    for f = 1, frames do frame(f == frames) end
    local ms = (love.timer.getTime() - start) * 1000 / frames
    io.stdout:write(string.format("bunnymark N=%d frames=%d size=%d ms/frame=%.3f\n", n, frames, size, ms))
    io.stdout:flush()
    return function() return 0 end
end
