// The page's fonts by language. scripts/web_fonts.py cuts every face to the characters
// the game can draw in it; the Latin faces come with the content, each other language
// group's faces in a package of its own (manifest.js, written next to this file's copy
// in the build, says where each face sits). The run's language's package, and the one
// the fixed labels draw with, are fetched alongside the program and are in place before
// its first frame; any other face is fetched the moment it is first opened, and while
// that takes the page waits: text is never measured against a stand-in, so it lays out
// exactly as on the desktop.
//
// A face not fetched yet is a file of its final size of which only the first bytes are
// there (the start-up check reads a font's header); the font cache asks for the rest
// before it opens the face (web_fonts_library.js).
var orvelleWebFonts = (function () {
  var manifest = typeof orvelleFontPackages !== 'undefined' ? orvelleFontPackages : { packages: {}, early: [] };
  var packages = manifest.packages;
  var byPath = {}; // face path -> {group, file, node}
  var installed = {}; // group -> true once its faces hold their bytes

  // The run's language as the program will read it: --lang (the address's lang=, or
  // given on Module's command line), else the environment's LANG, which emscripten takes
  // from the browser's first language. A wrong guess costs a wait, never a wrong face.
  function runLocale() {
    if (typeof location === 'object' && typeof URLSearchParams === 'function') {
      var lang = new URLSearchParams(location.search).get('lang');
      if (lang) return lang;
    }
    var args = Module['arguments'] || [];
    for (var i = 0; i + 1 < args.length; ++i) if (args[i] === '--lang') return args[i + 1];
    return (typeof navigator === 'object' && navigator.languages && navigator.languages[0]) || '';
  }

  // The language group of a locale, as the game maps it (SystemLanguageFromLocale):
  // Chinese by its script, else its region. Latin languages and others have none.
  function groupOf(locale) {
    var tags = String(locale).split(/[.@]/)[0].toLowerCase().split(/[-_]/);
    var lang = tags[0];
    if (lang === 'ja' || lang === 'ko') return lang;
    if (lang !== 'zh' && lang !== 'yue') return null;
    for (var i = 1; i < tags.length; ++i) {
      if (tags[i] === 'hant') return 'zh-Hant';
      if (tags[i] === 'hans') return 'zh-Hans';
    }
    for (var j = 1; j < tags.length; ++j) {
      if (tags[j] === 'tw' || tags[j] === 'hk' || tags[j] === 'mo') return 'zh-Hant';
      if (tags[j] === 'cn' || tags[j] === 'sg') return 'zh-Hans';
    }
    return lang === 'yue' ? 'zh-Hant' : 'zh-Hans';
  }

  function decode(base64) {
    var text = atob(base64), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Blocking, for a face opened before its package came: a synchronous request, its body
  // read as bytes through the x-user-defined charset (the main thread cannot ask a
  // synchronous request for an ArrayBuffer).
  function fetchNow(url) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', url, false);
    xhr.overrideMimeType('text/plain; charset=x-user-defined');
    xhr.send(null);
    if (xhr.status !== 200) throw new Error(url + ': HTTP ' + xhr.status);
    var text = xhr.responseText, bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  function install(group, bytes) {
    if (installed[group]) return;
    var p = packages[group];
    if (bytes.length !== p.size) throw new Error(p.url + ': ' + bytes.length + ' bytes, not ' + p.size);
    p.files.forEach(function (f) {
      var face = byPath[f.path];
      if (face && face.node) face.node.contents = bytes.subarray(f.offset, f.offset + f.size);
    });
    installed[group] = true;
  }

  // Fetches the face's package now if it is not in place yet. False when that failed
  // (said once on the console; the program then reports the face as unreadable).
  function want(path) {
    var face = byPath[path];
    if (!face || installed[face.group]) return true;
    if (face.failed) return false;
    try {
      install(face.group, fetchNow(packages[face.group].url));
      return true;
    } catch (e) {
      face.failed = true;
      err('orvelle: cannot fetch the fonts of ' + path + ': ' + e.message);
      return false;
    }
  }

  function makeFace(group, f) {
    var dir = f.path.slice(0, f.path.lastIndexOf('/'));
    FS.mkdirTree(dir);
    var node = FS.create(f.path, 292 /* 0444 */);
    node.contents = null;
    node.usedBytes = f.size;
    var head = decode(f.head);
    var ops = {};
    Object.keys(node.stream_ops).forEach(function (key) { ops[key] = node.stream_ops[key]; });
    // Until then the file reads as its first bytes and ends there: stdio reads on to fill
    // its buffer, and a header check must not fetch a package.
    ops.read = function (stream, buffer, offset, length, position) {
      if (node.contents) return MEMFS.stream_ops.read(stream, buffer, offset, length, position);
      if (position >= head.length) return 0;
      var n = Math.min(length, head.length - position);
      buffer.set(head.subarray(position, position + n), offset);
      return n;
    };
    ['mmap', 'msync'].forEach(function (key) {
      if (!ops[key]) return;
      var fn = ops[key];
      ops[key] = function () {
        if (!node.contents && !want(f.path)) throw new FS.ErrnoError(29 /* EIO */);
        return fn.apply(null, arguments);
      };
    });
    node.stream_ops = ops;
    byPath[f.path] = { group: group, file: f, node: node };
  }

  // Started with the page, not when the program starts: they download alongside it.
  var early = {};
  var runGroup = groupOf(runLocale());
  (runGroup ? [runGroup] : []).concat(manifest.early || []).forEach(function (group) {
    var p = packages[group];
    if (!p || early[group]) return;
    early[group] = fetch(p.url).then(function (response) {
      if (!response.ok) throw new Error(p.url + ': HTTP ' + response.status);
      return response.arrayBuffer();
    });
  });

  Module['preRun'] = Module['preRun'] || [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    Object.keys(packages).forEach(function (group) {
      packages[group].files.forEach(function (f) { makeFace(group, f); });
    });
    var groups = Object.keys(early);
    if (!groups.length) return;
    addRunDependency('orvelle-fonts');
    Promise.all(groups.map(function (group) {
      return early[group].then(function (buffer) { install(group, new Uint8Array(buffer)); }).catch(function (e) {
        // Left for the first opening of one of its faces to fetch again.
        err('orvelle: the fonts for ' + group + ' did not arrive early: ' + e.message);
      });
    })).then(function () { removeRunDependency('orvelle-fonts'); });
  });

  return { want: want, groupOf: groupOf };
})();
