// SPDX-License-Identifier: MIT
// Matrix flat calls.
#include "platform/graphics/matrix.h"

#include <cmath>
#include <new>

using platform::graphics::Affine;

extern "C" {

Status GdipCreateMatrix(GpMatrix** matrix) {
  if (matrix == nullptr) return InvalidParameter;
  *matrix = new (std::nothrow) GpMatrix{};
  return *matrix ? Ok : OutOfMemory;
}

Status GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                         GpMatrix** matrix) {
  if (matrix == nullptr) return InvalidParameter;
  *matrix = nullptr;
  Affine a{m11, m12, m21, m22, dx, dy};
  if (!a.isFinite()) return InvalidParameter;
  *matrix = new (std::nothrow) GpMatrix{a};
  return *matrix ? Ok : OutOfMemory;
}

Status GdipGetMatrixElements(const GpMatrix* matrix, REAL* e) {
  if (matrix == nullptr || e == nullptr) return InvalidParameter;
  const Affine& a = matrix->affine;
  e[0] = static_cast<REAL>(a.m11);
  e[1] = static_cast<REAL>(a.m12);
  e[2] = static_cast<REAL>(a.m21);
  e[3] = static_cast<REAL>(a.m22);
  e[4] = static_cast<REAL>(a.dx);
  e[5] = static_cast<REAL>(a.dy);
  return Ok;
}

Status GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count) {
  if (matrix == nullptr || points == nullptr || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) points[i] = matrix->affine.apply(points[i]);
  return Ok;
}

Status GdipDeleteMatrix(GpMatrix* matrix) {
  if (matrix == nullptr) return InvalidParameter;
  delete matrix;
  return Ok;
}

}  // extern "C"
