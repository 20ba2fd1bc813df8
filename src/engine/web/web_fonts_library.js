// The program's side of web_fonts.js: the font cache asks for a face's file before it
// opens it, so a face whose package has not come yet is fetched then.
mergeInto(LibraryManager.library, {
  orv_web_font_wanted: function (file) {
    return orvelleWebFonts.want(UTF8ToString(file)) ? 1 : 0;
  },
});
