// The page's address gives the command line: ?headless&autoplay&seed=11&until=StartUp:2
// runs as `orvelle --headless --autoplay --seed 11 --until StartUp:2`; a name without a
// value is a switch.
var Module = typeof Module !== 'undefined' ? Module : {};
Module['arguments'] = Module['arguments'] || [];
if (typeof location !== 'undefined') {
  new URLSearchParams(location.search).forEach(function (value, name) {
    Module['arguments'].push('--' + name);
    if (value !== '') Module['arguments'].push(value);
  });
}
