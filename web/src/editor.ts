// The Code tab's editor: CodeMirror 6 with BASIC colours, search, and undo.
import { defaultKeymap, history, historyKeymap, redo, undo } from '@codemirror/commands';
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { EditorSelection, EditorState } from '@codemirror/state';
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

export class Editor {
  readonly view: EditorView;

  constructor(parent: HTMLElement) {
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        extensions: [
          lineNumbers(),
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

  // Selects the line of a command (0-based), as an error or a break shows it.
  selectLine(index: number): void {
    const doc = this.view.state.doc;
    if (index < 0 || index >= doc.lines) return;
    const line = doc.line(index + 1);
    this.view.dispatch({ selection: EditorSelection.range(line.from, line.to), scrollIntoView: true });
  }

  selection(): string {
    const { from, to } = this.view.state.selection.main;
    return this.view.state.sliceDoc(from, to);
  }

  undo(): void { undo(this.view); }
  redo(): void { redo(this.view); }
}
