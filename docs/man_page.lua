-- pandoc filter: the README's section "### NAME(1)" (NAME from the metadata field `page`) as a manual
-- page. The README writes a page's parts as paragraphs led by a bold label ("**Synopsis**: ..."); here
-- each label becomes a section heading, lists of options ("- `-o FILE`: ...") become tagged
-- paragraphs, and links into the README name the README, which a reader of the page does not have open.

local function isSpace(inline)
  return inline.t == 'Space' or inline.t == 'SoftBreak' or inline.t == 'LineBreak'
end

-- The items of a list from the index `from` on.
local function from(list, index)
  local rest = pandoc.List()
  for i = index, #list do rest:insert(list[i]) end
  return rest
end

local function dropLeadingSpace(inlines)
  while #inlines > 0 and isSpace(inlines[1]) do inlines:remove(1) end
  return inlines
end

-- The inlines after a leading ":" (the label's colon), without the space after it.
local function afterColon(inlines)
  if #inlines > 0 and inlines[1].t == 'Str' and inlines[1].text:sub(1, 1) == ':' then
    local rest = inlines[1].text:sub(2)
    if rest == '' then inlines:remove(1) else inlines[1] = pandoc.Str(rest) end
  end
  return dropLeadingSpace(inlines)
end

-- "ferrox - what it does": man-db's whatis and apropos read the name and the text around "\-".
local function nameLine(inlines)
  for i, inline in ipairs(inlines) do
    if inline.t == 'Str' and inline.text == '-' then
      inlines[i] = pandoc.RawInline('man', '\\-')
      return inlines
    end
  end
  error('the Name paragraph needs "name - what it does"')
end

-- One form of the command a line, as man pages show them, where the README separates them by commas.
local function synopsisLines(inlines)
  local lines = pandoc.List()
  local i = 1
  while i <= #inlines do
    local inline = inlines[i]
    if inline.t == 'Str' and inline.text == ',' and i > 1 and inlines[i - 1].t == 'Code' then
      lines:insert(pandoc.LineBreak())
      i = i + 1
      while i <= #inlines and isSpace(inlines[i]) do i = i + 1 end
    else
      lines:insert(inline)
      i = i + 1
    end
  end
  return lines
end

-- A list whose every item starts "`term`...: text" is a list of options or variables: tagged paragraphs.
local function asDefinitions(list)
  local items = pandoc.List()
  for _, item in ipairs(list.content) do
    local first = item[1]
    if not first or (first.t ~= 'Plain' and first.t ~= 'Para') or first.content[1].t ~= 'Code' then
      return nil
    end
    local term, text = pandoc.List(), nil
    for i, inline in ipairs(first.content) do
      if inline.t == 'Str' and inline.text:sub(-1) == ':' then
        if #inline.text > 1 then term:insert(pandoc.Str(inline.text:sub(1, -2))) end
        text = dropLeadingSpace(from(first.content, i + 1))
        break
      end
      term:insert(inline)
    end
    if not text then return nil end
    local definition = pandoc.List({pandoc.Plain(text)})
    definition:extend(from(item, 2))
    items:insert({term, {definition}})
  end
  return pandoc.DefinitionList(items)
end

-- Code as the man page's verbatim font, with "-" a minus sign so that options copied from it work, and
-- no word of it hyphenated at a line's end (\%).
local function code(inline)
  local text = inline.text:gsub('\\', '\\e'):gsub('-', '\\-'):gsub(' ', ' \\%%')
  return pandoc.RawInline('man', '\\f[V]\\%' .. text .. '\\f[R]')
end

-- A section's text starts with a capital, where the README's starts after the label's colon.
local function capitalised(inlines)
  if #inlines > 0 and inlines[1].t == 'Str' then
    inlines[1] = pandoc.Str(inlines[1].text:sub(1, 1):upper() .. inlines[1].text:sub(2))
  end
  return inlines
end

-- A link into the README (#heading) names the README; any other keeps its text.
local function link(inline)
  if inline.target:sub(1, 1) == '#' then
    local text = pandoc.List({pandoc.Emph(inline.content)})
    text:extend({pandoc.Space(), pandoc.Str('in'), pandoc.Space(), pandoc.Str('the'), pandoc.Space(),
                 pandoc.Str('README')})
    return text
  end
  return inline.content
end

local function manPage(doc)
  local page = pandoc.utils.stringify(doc.meta.page or '')
  local heading = page .. '(1)'
  local section, inside = pandoc.List(), false
  for _, block in ipairs(doc.blocks) do
    if block.t == 'Header' and block.level <= 3 then
      if inside then break end
      inside = block.level == 3 and pandoc.utils.stringify(block) == heading
    elseif inside then
      section:insert(block)
    end
  end
  if #section == 0 then error('no section "### ' .. heading .. '" in the README') end

  local blocks = pandoc.List()
  for _, block in ipairs(section) do
    if block.t == 'Para' and block.content[1].t == 'Strong' then
      local label = pandoc.utils.stringify(block.content[1]):upper()
      blocks:insert(pandoc.Header(1, label))
      local rest = afterColon(from(block.content, 2))
      if label == 'NAME' then rest = nameLine(rest) end
      if label == 'SYNOPSIS' then rest = synopsisLines(rest) end
      if label ~= 'NAME' and label ~= 'SYNOPSIS' then rest = capitalised(rest) end
      if #rest > 0 then blocks:insert(pandoc.Para(rest)) end
    elseif block.t == 'BulletList' then
      blocks:insert(asDefinitions(block) or block)
    else
      blocks:insert(block)
    end
  end
  if #blocks == 0 or blocks[1].t ~= 'Header' or blocks[1].level ~= 1 or
     pandoc.utils.stringify(blocks[1]) ~= 'NAME' then
    error('the section "### ' .. heading .. '" must start with its **Name**')
  end

  doc.blocks = blocks
  return doc
end

-- The page first, then its code and links: lists of options are told by their leading code spans.
return {{Pandoc = manPage}, {Code = code, Link = link}}
