// SPDX-License-Identifier: MIT
// A recorded picture as readable text, one operation per line, so tests of
// the interpreters compare what a file drew without rendering it.
//
// The first line describes the picture:
//   metafile bounds=[x y w h] dpi=<x>x<y> ops=<n>
// then one line per operation, fields separated by one space, numbers in the
// shortest form that reads back as the same float, colours as #aarrggbb:
//   <stroke call> pen(...) path=[...] fill=<rule> transform=[m11 m12 m21 m22 dx dy]
//   <fill call> brush=<brush> path=[...] fill=<rule> transform=[...]
//   drawString text="<utf-8>" family="<name>" em=<size> style=<bits> at=[x y w h]
//              brush=<brush> transform=[...]
//   drawImage image=bitmap(<w>x<h> <format in hex>) | image=metafile(<n> ops [x y w h])
//             src=[x y w h] dest=[x y w h] transform=[...]
//   clear #aarrggbb
// stroke calls: drawPath drawLine drawLines drawArc drawBeziers drawRectangle
// fill calls:   fillPath fillRectangle
// path:  [M x y L x y C x1 y1 x2 y2 x y Z ...]   rule: alternate | winding
// pen:   pen(#aarrggbb w=<width> dash=solid|dash|dot|dashdot|dashdotdot|custom(a,b,..)
//            cap=<start>/<end>/<dash> join=miter|bevel|round|miterclipped)
//        caps: flat square round triangle
// brush: solid(#c) | hatch(<style 0-52> #fore #back)
//        | linear(x y w h #first #second mode=<0-3> wrap=<0-4>)
//        | pathgradient(center=#c at=(x y) surround=[#c ...] path=[...])
// For example:
//   drawLine pen(#ff102030 w=2.5 dash=dot cap=flat/flat/flat join=miter)
//       path=[M 1 2 L 3 4] fill=alternate transform=[1 0 0 1 0 0]     (one line)
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// The text of a recorded metafile; "not a metafile" for other images or null.
std::string dumpMetafile(GpImage* image);

// The same text a line at a time (without its newline), so a large picture
// is written out without its whole text held at once.
void dumpMetafile(GpImage* image, const std::function<void(const std::string&)>& line);

}  // namespace platform::graphics
