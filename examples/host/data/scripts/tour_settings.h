--Settings of the tour's script, shared through the preprocessor: an included file holds only directives.
#define LANTERN_BRIGHTNESS 0.75
#define SAY(text) cprint("Script: "..text.."\n")
