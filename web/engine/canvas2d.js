// The page side of the engine's Canvas (terminal/canvas_web.cpp): a table of Canvas 2D contexts
// by id. Defined only where a canvas can be made; under node the engine draws nothing.
(function () {
  // A page's own canvases draw with its web fonts; an OffscreenCanvas made there does not see
  // them, so it is only for a worker.
  var make = null;
  if (typeof document !== 'undefined') {
    make = function (w, h) { var c = document.createElement('canvas'); c.width = w; c.height = h; return c; };
  } else if (typeof OffscreenCanvas !== 'undefined') {
    make = function (w, h) { return new OffscreenCanvas(w, h); };
  }
  if (!make) return;
  var contexts = [null];
  var free = [];
  var measurer = make(4, 4).getContext('2d');
  var metrics = new Map();
  // Per context: whether the next arc starts a new piece of the path (cairo's new sub-path).
  function add(ctx) {
    ctx.brindleFresh = true;
    var id = free.length ? free.pop() : contexts.length;
    contexts[id] = ctx;
    return id;
  }
  var table = {
    create: function (w, h) {
      return add(make(w, h).getContext('2d', { willReadFrequently: true }));
    },
    adopt: function (ctx) { return add(ctx); },
    free: function (id) { if (contexts[id]) { contexts[id] = null; free.push(id); } },
    get: function (id) { return contexts[id]; },
    op: function (id, op, a, b, c, d, e, f) {
      var x = contexts[id];
      if (!x) return;
      switch (op) {
        case 0: x.save(); break;
        case 1: x.restore(); break;
        case 2: x.globalCompositeOperation = a ? 'copy' : 'source-over'; break;
        case 3: x.fillStyle = x.strokeStyle = 'rgba(' + Math.round(a * 255) + ',' + Math.round(b * 255) + ',' +
                Math.round(c * 255) + ',' + d + ')'; break;
        case 4: x.lineWidth = a; break;
        case 5: x.lineJoin = 'round'; x.lineCap = 'round'; break;
        case 6: x.beginPath(); break;
        case 7: x.brindleFresh = true; break;
        case 8: x.moveTo(a, b); x.brindleFresh = false; break;
        case 9: x.lineTo(a, b); x.brindleFresh = false; break;
        case 10:
          if (x.brindleFresh) x.moveTo(a + c * Math.cos(d), b + c * Math.sin(d));
          x.arc(a, b, c, d, e, !!f); x.brindleFresh = false; break;
        case 11: x.rect(a, b, c, d); x.brindleFresh = false; break;
        case 12: x.closePath(); break;
        case 13: x.translate(a, b); break;
        case 14: x.scale(a, b); break;
        case 15: x.rotate(a); break;
        // As a drawing context does, filling or stroking uses the path up.
        case 16: x.fill(); x.beginPath(); x.brindleFresh = true; break;
        case 17: x.stroke(); x.beginPath(); x.brindleFresh = true; break;
        case 18:
          x.save(); x.setTransform(1, 0, 0, 1, 0, 0);
          x.fillRect(0, 0, x.canvas.width, x.canvas.height); x.restore(); break;
      }
    },
    // Premultiplied little-endian words (B, G, R, A bytes) to and from the canvas's RGBA.
    upload: function (id, heap, at, w, h, stride) {
      var x = contexts[id];
      var img = x.createImageData(w, h), d = img.data;
      for (var row = 0; row < h; row++) {
        var p = at + row * stride, q = row * w * 4;
        for (var i = 0; i < w; i++, p += 4, q += 4) {
          var a = heap[p + 3];
          if (a === 0) { d[q] = d[q + 1] = d[q + 2] = d[q + 3] = 0; continue; }
          d[q] = Math.min(255, Math.round(heap[p + 2] * 255 / a));
          d[q + 1] = Math.min(255, Math.round(heap[p + 1] * 255 / a));
          d[q + 2] = Math.min(255, Math.round(heap[p] * 255 / a));
          d[q + 3] = a;
        }
      }
      x.putImageData(img, 0, 0);
    },
    download: function (id, heap, at, w, h, stride) {
      var d = contexts[id].getImageData(0, 0, w, h).data;
      for (var row = 0; row < h; row++) {
        var p = at + row * stride, q = row * w * 4;
        for (var i = 0; i < w; i++, p += 4, q += 4) {
          var a = d[q + 3];
          heap[p] = Math.round(d[q + 2] * a / 255);
          heap[p + 1] = Math.round(d[q + 1] * a / 255);
          heap[p + 2] = Math.round(d[q] * a / 255);
          heap[p + 3] = a;
        }
      }
    },
    drawCanvas: function (id, source, x0, y0, w, h, alpha, copy) {
      var x = contexts[id], s = contexts[source].canvas;
      x.save();
      x.beginPath(); x.rect(x0, y0, w, h); x.clip();
      x.globalCompositeOperation = copy ? 'copy' : 'source-over';
      x.globalAlpha = alpha;
      x.imageSmoothingEnabled = !(w === s.width && h === s.height);
      x.drawImage(s, x0, y0, w, h);
      x.restore();
    },
    fillWithCanvas: function (id, source, smooth) {
      var x = contexts[id];
      x.imageSmoothingEnabled = !!smooth;
      x.drawImage(contexts[source].canvas, 0, 0);
      x.beginPath(); x.brindleFresh = true;
    },
    lineMetrics: function (font) {
      var m = metrics.get(font);
      if (!m) {
        measurer.font = font;
        var t = measurer.measureText('Ag');
        var ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
        if (!(ascent >= 0)) { ascent = t.actualBoundingBoxAscent; descent = t.actualBoundingBoxDescent; }
        m = [ascent + descent, descent];
        // Kept once the face itself is in, not its fallback's.
        if (typeof document === 'undefined' || !document.fonts || document.fonts.check(font)) metrics.set(font, m);
      }
      return m;
    },
    measure: function (font, text) {
      measurer.font = font;
      return measurer.measureText(text).width;
    },
    // Top-left at (x, y), or wrapped at word (else character) boundaries into a box, clipped to it.
    text: function (id, font, text, x0, y0, boxWidth, boxHeight) {
      // A face not loaded yet draws in a fallback this time, and is there for the next text.
      if (typeof document !== 'undefined' && document.fonts && !document.fonts.check(font)) {
        document.fonts.load(font);
      }
      var m = table.lineMetrics(font);
      var x = contexts[id];
      measurer.font = font;
      var lines = [];
      text.split('\n').forEach(function (para) {
        if (!(boxWidth > 0)) { lines.push(para); return; }
        var line = '';
        for (var i = 0; i < para.length; i++) {
          var next = line + para[i];
          if (line && measurer.measureText(next).width > boxWidth) {
            var cut = line.lastIndexOf(' ');
            if (cut > 0 && para[i] !== ' ') { lines.push(line.slice(0, cut)); line = line.slice(cut + 1) + para[i]; }
            else { lines.push(line); line = para[i] === ' ' ? '' : para[i]; }
          } else line = next;
        }
        lines.push(line);
      });
      var width = 0;
      lines.forEach(function (l) { width = Math.max(width, measurer.measureText(l).width); });
      if (x) {
        x.save();
        if (boxWidth > 0) { x.beginPath(); x.rect(x0, y0, boxWidth, boxHeight); x.clip(); }
        x.font = font;
        x.textBaseline = 'alphabetic';
        lines.forEach(function (l, i) { x.fillText(l, x0, y0 + i * m[0] + m[0] - m[1]); });
        x.restore();
        x.beginPath(); x.brindleFresh = true;
      }
      return [width, lines.length * m[0]];
    },
  };
  Module.brindleCanvas = table;
})();
