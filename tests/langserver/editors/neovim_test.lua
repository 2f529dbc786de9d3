-- Neovim's own LSP client (0.7: start_client and buf_attach_client) against ferrox-asm --lsp, headless:
-- hover over LDA, the typo's diagnostic, and go to definition. Prints what it saw, one line each.
local out = function(...) io.stdout:write(table.concat({...}, ' '), '\n') end
vim.api.nvim_create_autocmd('VimEnter', { callback = function()
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({
    name = 'ferrox-asm',
    cmd = { os.getenv('FERROX_ASM'), '--lsp' },
    root_dir = vim.fn.getcwd(),
    init_options = { ferrox = { includeFolders = { os.getenv('FERROX_ROM') } } },
  })
  vim.lsp.buf_attach_client(buf, id)
  vim.wait(5000, function() local c = vim.lsp.get_client_by_id(id); return c and c.initialized end, 20)
  local uri = vim.uri_from_bufnr(buf)
  local res = vim.lsp.buf_request_sync(buf, 'textDocument/hover',
    { textDocument = { uri = uri }, position = { line = 3, character = 9 } }, 5000)
  for _, r in pairs(res or {}) do
    if r.result then out('hover:', (r.result.contents.value:gsub('\n', ' '))) end
  end
  vim.wait(5000, function() return #vim.diagnostic.get(buf) > 0 end, 20)
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    out(string.format('diagnostic: line %d col %d-%d %s', d.lnum + 1, d.col + 1, d.end_col + 1, d.message))
  end
  res = vim.lsp.buf_request_sync(buf, 'textDocument/definition',
    { textDocument = { uri = uri }, position = { line = 5, character = 17 } }, 5000)
  for _, r in pairs(res or {}) do
    local l = r.result and (r.result.range or r.result[1].range)
    if l then out('definition: line', l.start.line + 1) end
  end
  vim.lsp.stop_client(id)
  vim.wait(2000, function() return vim.lsp.client_is_stopped(id) end, 20)
  vim.cmd('qa!')
end })
