-- Leaves out pictures whose files are missing (the screenshots are made by a
-- separate step and may not exist yet) and puts a short note in their place,
-- so the manual always builds. Paths are relative to docs/manual/, where the
-- build script runs pandoc.

local function exists (path)
  local file = io.open (path, "rb")
  if file then
    file:close ()
    return true
  end
  return false
end

local missing = {}

local function note (src)
  table.insert (missing, src)
  local name = src:match ("[^/]+$") or src
  return pandoc.Emph { pandoc.Str ("[Screenshot not included in this build: " .. name .. "]") }
end

function Image (image)
  if image.src:match ("^data:") or exists (image.src) then
    return nil
  end
  return note (image.src)
end

function Pandoc (doc)
  for _, src in ipairs (missing) do
    io.stderr:write ("build-manual: picture missing, left out: " .. src .. "\n")
  end
  return doc
end
