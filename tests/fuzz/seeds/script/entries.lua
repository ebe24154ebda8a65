local t = 0
function start(song)
    makeSprite('arrow', 'a', true)
    setActorX(100, 'a')
    tweenPos('a', 200, 300, 0.5, 'done')
end
function update(elapsed)
    t = t + elapsed
    setCamZoom(1 + math.sin(t) * 0.05)
    for i = 0, 7 do setRenderedNotePos(i * 10, 20, i) end
end
function beatHit(beat) setActorAngle(beat * 15, 'a') end
function stepHit(step) if step % 4 == 0 then print(string.format("%d", step)) end end
