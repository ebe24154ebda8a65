-- The peer of bench/bunnymark: a 1280 x 720 window, vsync off, no audio.
function love.conf(t)
    t.identity = "bunnymark"
    t.version = "11.4"
    t.console = false
    t.window.title = "bunnymark"
    t.window.width = 1280
    t.window.height = 720
    t.window.resizable = false
    t.window.vsync = 0
    t.window.msaa = 0
    t.window.highdpi = false
    t.window.depth = 24
    t.window.stencil = 8
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
