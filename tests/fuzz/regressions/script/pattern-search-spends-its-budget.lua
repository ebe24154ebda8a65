local ok, err = pcall(function() return io.open(џџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџџ"x") end)
print(tostring(ok), tostring(err))
local s = string.rep("ab", 1001)
print(#s:gsub("a+b", "%0%0"), select('#', string.find(s, "(a)(.-)( еж1")(), n, ","))
