// Colouring of ferrox-asm's 6809 source for the editor: a line is label, operation, operand and comment,
// in that order, split by spaces; a line that starts with * or ; is a comment.
import { StreamLanguage } from "@codemirror/language";

// Operations that take no operand: whatever follows them on the line is a comment.
const kNoOperand = new Set(
  ("abx asla aslb asra asrb clra clrb coma comb daa deca decb inca incb lsla lslb lsra lsrb mul nega negb " +
   "nop rola rolb rora rorb rti rts sex swi swi2 swi3 sync tsta tstb endif endm else end").split(" "));

const kRegisters = new Set("a b d x y u s pc pcr cc dp".split(" "));

function operandToken(stream, state) {
  if (stream.eatSpace()) { state.field = 3; return null; }
  const ch = stream.peek();
  if (ch === '"') {
    stream.next();
    while (!stream.eol() && stream.next() !== '"') {}
    return "string";
  }
  if (ch === "'") { stream.next(); stream.next(); return "string"; }
  if (stream.match(/^\$[0-9a-f]+/i) || stream.match(/^%[01]+/) || stream.match(/^@[0-7]+/) ||
      stream.match(/^[0-9][0-9a-f]*h?/i)) return "number";
  if (stream.match(/^[a-z_.@?][\w.@?]*/i)) {
    return kRegisters.has(stream.current().toLowerCase()) ? "variableName.special" : "variableName";
  }
  stream.next();
  return "operator";
}

export const asm6809 = StreamLanguage.define({
  name: "asm6809",
  startState: () => ({ field: 0 }),
  token(stream, state) {
    if (stream.sol()) {
      state.field = 0;
      const ch = stream.peek();
      if (ch === "*" || ch === ";") { stream.skipToEnd(); return "comment"; }
      if (!/\s/.test(ch)) {
        stream.eatWhile(/\S/);
        state.field = 1;
        return "labelName";
      }
      state.field = 1;
    }
    if (state.field === 3) { stream.skipToEnd(); return "comment"; }
    if (state.field === 1) {
      if (stream.eatSpace()) return null;
      if (stream.peek() === ";" || stream.peek() === "*") { stream.skipToEnd(); return "comment"; }
      stream.eatWhile(/\S/);
      state.field = kNoOperand.has(stream.current().toLowerCase()) ? 3 : 2;
      return "keyword";
    }
    if (state.field === 2) {
      if (stream.eatSpace()) return null;  // the spaces before the operand
      state.field = 4;
    }
    if (stream.peek() === ";") { stream.skipToEnd(); return "comment"; }
    return operandToken(stream, state);
  },
  languageData: { commentTokens: { line: "*" } },
});
