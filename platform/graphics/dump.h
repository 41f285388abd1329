// A recorded picture as readable text, one operation per line, so tests of
// the interpreters compare what a file drew without rendering it.
//
// Line format (fields separated by one space; numbers in shortest %g form):
//   <call> [pen=<pen>] [brush=<brush>] [<geometry>] transform=[m11 m12 m21 m22 dx dy]
// calls: drawPath fillPath drawLine drawLines drawArc drawBeziers drawRectangle
//        fillRectangle drawString drawImage clear
// geometry of paths: path=[M x y L x y C x1 y1 x2 y2 x y Z ...] fill=alternate|winding
// pen:   pen(#aarrggbb w=<width> dash=solid|dash|dot|dashdot|dashdotdot|custom(a,b..)
//            cap=<start>/<end>/<dash> join=miter|bevel|round|miterclipped)
// brush: solid(#aarrggbb) | hatch(<style 0-52> #fore #back)
//        | linear(x y w h #c1 #c2 mode=<0-3> wrap=<0-4>)
//        | pathgradient(center=#c at=(x y) surround=[#c ...] path=[...])
// drawString: text="<utf-8>" family="<name>" em=<size> style=<bits> at=(x y w h) brush=...
// drawImage: image=bitmap(<w>x<h> <format hex>) | image=metafile(<ops> ops <x y w h>)
//            src=[x y w h] dest=[x y w h]
// The first line describes the picture: metafile bounds=[x y w h] dpi=<x>x<y> ops=<n>
#pragma once

#include <string>

#include "platform/graphics/flat.h"

namespace platform::graphics {

// The text of a recorded metafile; "not a metafile" for other images or null.
std::string dumpMetafile(GpImage* image);

}  // namespace platform::graphics
