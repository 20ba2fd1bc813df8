// What the page does around the program before and after main starts:
//  - its address is the command line: ?autoplay=1&seed=11&until=StartUp:2 runs as
//    `orvelle --autoplay --seed 11 --until StartUp:2` (the program reads it: a switch is
//    given bare, =1 or =true; see src/cli/page_address.h). An address it cannot read gets
//    the program's own one-line error on the page, and main is not started;
//  - the data folder (ORVELLE_DATA_DIR) is kept in the browser's IndexedDB: loaded before
//    main, written back after each change. Where the browser keeps nothing (a private
//    window may refuse IndexedDB) the game plays on with a folder for this visit only;
//  - while the page covers the game (held in portrait) the frames and the sound stop.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var dataFolder = '/data';
  var storage = 'memory';  // 'browser' once IndexedDB answers
  var syncing = false, syncAgain = false, syncTimer = 0;
  var running = false, paused = false;

  function note(text) {
    console.log('orvelle: ' + text);
  }

  function saveData() {
    syncTimer = 0;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) note('the data folder could not be kept in the browser (' + (err.message || err) + ')');
      if (syncAgain) {
        syncAgain = false;
        saveData();
      }
    });
  }

  function inData(path) {
    return typeof path === 'string' && path.indexOf(dataFolder + '/') === 0;
  }

  // Every change to the data folder ends in one of these; the writes of one frame go back
  // together a moment later.
  function watchWrites() {
    function after(name, changed) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        if (changed.apply(null, arguments) && !syncTimer) syncTimer = setTimeout(saveData, 100);
        return result;
      };
    }
    after('close', function (stream) { return stream && (stream.flags & 3) !== 0 && inData(stream.path); });
    after('rename', function (from, to) { return inData(from) || inData(to); });
    after('unlink', inData);
    after('rmdir', inData);
    addEventListener('pagehide', function () { if (syncTimer) { clearTimeout(syncTimer); saveData(); } });
  }

  function loadData() {
    try {
      FS.mkdir(dataFolder);
      FS.mount(IDBFS, {}, dataFolder);
    } catch (e) {
      note('no data folder kept between visits (' + (e.message || e) + ')');
      return;
    }
    addRunDependency('orvelle-data');
    var answered = false;
    function done(err) {
      if (answered) return;
      answered = true;
      if (err) {
        note('the browser keeps no data between visits here (' + (err.message || err) + '); playing on without');
      } else {
        storage = 'browser';
        watchWrites();
      }
      removeRunDependency('orvelle-data');
    }
    // A browser that never answers is one that keeps nothing.
    setTimeout(function () { done(new Error('IndexedDB did not answer')); }, 5000);
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  }

  function askProgram(query) {
    var size = lengthBytesUTF8(query) + 1;
    var text = _malloc(size);
    stringToUTF8(query, text, size);
    var answer = JSON.parse(UTF8ToString(Module['_orv_page_command_line'](text)));
    _free(text);
    return answer;
  }

  function start() {
    var query = typeof location !== 'undefined' ? location.search : '';
    var answer = askProgram(query);
    var show = Module['orvelleShowMessage'] || function (text) { console.log(text); };
    if (answer.error) return show(answer.error, true);
    if (answer.text !== undefined) return show(answer.text, false);
    Module['orvelleHeadless'] = answer.args.indexOf('--headless') >= 0;
    running = true;
    callMain(answer.args);
    // A page opened upright covers the game from its first frame.
    if (Module['orvelleIsCovered'] && Module['orvelleIsCovered']()) Module['orvelleCover'](true);
    // main returned without leaving a run behind: it failed before the first frame.
    if (!Browser.mainLoop.func && EXITSTATUS !== 0) Module['orvelleStopped'](EXITSTATUS);
  }

  Module['noInitialRun'] = true;
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    ENV['ORVELLE_DATA_DIR'] = dataFolder;
    loadData();
  });
  var initialised = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (initialised) initialised();
    start();
  };

  var stopped = Module['orvelleStopped'];
  Module['orvelleStopped'] = function (status) {
    running = false;
    if (stopped) stopped(status);
  };

  // The page covers the game (or uncovers it): its frames and sound wait meanwhile. A
  // headless run shows nothing to cover and runs on.
  Module['orvelleCover'] = function (covered) {
    if (!running || Module['orvelleHeadless'] || covered === paused || !Browser.mainLoop.func) return;
    paused = covered;
    var audio = Module['SDL2'] && Module['SDL2'].audioContext;
    if (covered) {
      Browser.mainLoop.pause();
      if (audio && audio.state === 'running') audio.suspend();
    } else {
      Browser.mainLoop.resume();
      if (audio && audio.state === 'suspended' && Module['orvelleSoundAllowed']) audio.resume();
    }
  };

  Module['orvelleStorage'] = function () { return storage; };
})();
