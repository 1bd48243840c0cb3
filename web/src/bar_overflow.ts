// A toolbar too narrow for its buttons (a phone held upright) keeps those that fit and puts the
// rest, in order, in a » menu at its end, as the desktop window's toolbars do.

export function overflowIntoMenu(bar: HTMLElement): void {
  const more = document.createElement('button');
  more.className = 'more';
  more.textContent = '\u00bb';
  more.setAttribute('aria-label', 'More');
  more.setAttribute('aria-haspopup', 'menu');
  more.hidden = true;
  bar.append(more);
  bar.classList.add('overflows');
  const menu = document.createElement('div');
  menu.className = 'bar-menu';
  menu.setAttribute('role', 'menu');
  menu.hidden = true;
  document.body.append(menu);

  const buttons = () => [...bar.querySelectorAll<HTMLButtonElement>(':scope > button')].filter((b) => b !== more);
  let fitting = false;

  const fit = () => {
    if (fitting || bar.clientWidth === 0) return;  // a hidden tab: fitted when it shows
    fitting = true;
    const all = buttons();
    for (const b of all) b.classList.remove('overflowed');
    more.hidden = true;
    if (bar.scrollWidth > bar.clientWidth) {
      more.hidden = false;
      for (let i = all.length - 1; i >= 0 && bar.scrollWidth > bar.clientWidth; --i) all[i].classList.add('overflowed');
    }
    fitting = false;
  };

  const close = () => { menu.hidden = true; };
  const open = () => {
    menu.replaceChildren(...buttons().filter((b) => b.classList.contains('overflowed') && !b.hidden).map((b) => {
      const item = document.createElement('button');
      item.setAttribute('role', 'menuitem');
      item.textContent = b.textContent;
      item.title = b.title;
      item.disabled = b.disabled;
      item.dataset.for = b.id;
      item.addEventListener('click', () => {
        close();
        b.click();
      });
      return item;
    }));
    const r = more.getBoundingClientRect();
    menu.style.right = Math.max(4, document.documentElement.clientWidth - r.right) + 'px';
    menu.style.top = r.bottom + 4 + 'px';
    menu.hidden = false;
  };
  more.addEventListener('click', () => (menu.hidden ? open() : close()));
  // A tap anywhere else, or Escape, closes the menu.
  document.addEventListener('pointerdown', (e) => {
    if (!menu.hidden && !menu.contains(e.target as Node) && e.target !== more) close();
  }, true);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !menu.hidden) close();
  });
  new ResizeObserver(fit).observe(bar);
  // A button shown or hidden, or a new one, changes what fits.
  new MutationObserver((changes) => {
    if (changes.some((c) => c.target !== more)) fit();
  }).observe(bar, { childList: true, subtree: true, attributes: true, attributeFilter: ['hidden'] });
  void document.fonts.ready.then(fit);
  fit();
}
