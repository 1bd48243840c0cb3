// The Code tab's editor: CodeMirror 6 with BASIC colours, search, and undo.
import { defaultKeymap, history, historyKeymap, redo, undo } from '@codemirror/commands';
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { Annotation, EditorSelection, EditorState } from '@codemirror/state';
import { EditorView, keymap, lineNumbers } from '@codemirror/view';
import { tags } from '@lezer/highlight';

// Words, strings, numbers and comments: the statement and function names are the upper-case words.
const basic = StreamLanguage.define<{}>({
  startState: () => ({}),
  token(stream) {
    if (stream.eatSpace()) return null;
    if (stream.match(/^REM\b/i) || stream.match("'")) {
      stream.skipToEnd();
      return 'comment';
    }
    if (stream.match(/^"[^"]*"?/)) return 'string';
    if (stream.match(/^(\d+\.?\d*|\.\d+)(E[+-]?\d+)?/i)) return 'number';
    if (stream.match(/^[A-Za-z_][A-Za-z0-9_]*\$?/)) {
      const word = stream.current();
      return word === word.toUpperCase() && /[A-Z]/.test(word) ? 'keyword' : 'variableName';
    }
    stream.next();
    return 'operator';
  },
});

const colours = HighlightStyle.define([
  { tag: tags.keyword, color: '#0033b3', fontWeight: 'bold' },
  { tag: tags.string, color: '#067d17' },
  { tag: tags.number, color: '#1750eb' },
  { tag: tags.comment, color: '#8c8c8c', fontStyle: 'italic' },
]);

// Marks the editor's own rewrites, which must not schedule another.
const rewrite = Annotation.define<boolean>();

// The program re-parsed this long after a word or a line ends.
const kParseDelayMs = 350;

export class Editor {
  readonly view: EditorView;
  // The canonical text of the editor's text (capitalised, indented by block), or null when the
  // program cannot be parsed now (it runs).
  canonical: (text: string) => string | null = () => null;
  private parseTimer = 0;

  constructor(parent: HTMLElement) {
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        extensions: [
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || update.transactions.some((t) => t.annotation(rewrite))) return;
            let endsWord = false;
            update.changes.iterChanges((_a, _b, _c, _d, inserted) => {
              if (/^[ \n]/.test(inserted.toString())) endsWord = true;
            });
            if (!endsWord) return;
            window.clearTimeout(this.parseTimer);
            this.parseTimer = window.setTimeout(() => this.reparse(), kParseDelayMs);
          }),
          lineNumbers(),
          // A phone's narrow editor wraps long lines rather than scrolling the starts of lines away.
          EditorView.lineWrapping,
          history(),
          search({ top: true }),
          highlightSelectionMatches(),
          basic,
          syntaxHighlighting(colours),
          keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap]),
          EditorView.contentAttributes.of({ autocapitalize: 'characters', autocorrect: 'off', spellcheck: 'false' }),
        ],
      }),
    });
  }

  get text(): string {
    return this.view.state.doc.toString();
  }

  set text(text: string) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: text } });
  }

  // Rewrites the text in its canonical form, line by line (one command per line), only where a
  // line differs; the cursor stays on its line, moved past regenerated indentation.
  reparse(): void {
    const state = this.view.state;
    const next = this.canonical(state.doc.toString());
    if (next === null) return;
    const lines = next.split('\n');
    // The program always ends in an empty command of its own.
    if (lines.length === state.doc.lines + 1 && lines[lines.length - 1].trim() === '') lines.pop();
    if (lines.length !== state.doc.lines) return;
    const head = state.selection.main.head;
    const cursorLine = state.doc.lineAt(head);
    const changes = [];
    let cursor = head;
    for (let i = 0; i < lines.length; i++) {
      const line = state.doc.line(i + 1);
      if (line.text === lines[i]) continue;
      changes.push({ from: line.from, to: line.to, insert: lines[i] });
      if (line.number === cursorLine.number) {
        const indent = (t: string) => t.length - t.trimStart().length;
        const column = Math.max(0, head - line.from - indent(line.text) + indent(lines[i]));
        cursor = line.from + Math.min(column, lines[i].length);
      }
    }
    if (!changes.length) return;
    const mapped = state.changes(changes);
    const lineStart = mapped.mapPos(cursorLine.from, -1);
    this.view.dispatch({
      changes: mapped,
      selection: EditorSelection.cursor(cursor === head ? mapped.mapPos(head) : lineStart + (cursor - cursorLine.from)),
      annotations: rewrite.of(true),
    });
  }

  // Puts the cursor at the end of a command's line (0-based), as an error or a break shows it.
  selectLine(index: number): void {
    const doc = this.view.state.doc;
    if (index < 0 || index >= doc.lines) return;
    const line = doc.line(index + 1);
    this.view.dispatch({ selection: EditorSelection.cursor(line.to), scrollIntoView: true });
  }

  // The cursor's line and column, from 0.
  cursor(): { line: number; column: number } {
    const head = this.view.state.selection.main.head;
    const line = this.view.state.doc.lineAt(head);
    return { line: line.number - 1, column: head - line.from };
  }

  // Shows a loaded program (undoable) with the cursor at its start, scrolled to the top.
  show(text: string): void {
    if (text !== this.text) this.text = text;
    this.view.dispatch({ selection: EditorSelection.cursor(0), effects: EditorView.scrollIntoView(0, { y: 'start' }) });
  }

  undo(): void { undo(this.view); }
  redo(): void { redo(this.view); }
}
