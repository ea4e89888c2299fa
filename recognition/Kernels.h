// Kernels: the skeleton of a line object. Every pair of outline lines that
// run side by side becomes one centre line (a road drawn with two strokes is
// one line), the other outline lines are taken over as they are; the passes
// below then clean, split, prune and join them. The buffer regions around
// the kernels stand for the area a line covers.
//
// The kernels are built by CSObject::BuildKernels (declared with CSObject);
// the passes are free functions on a list of lines so that they can be run
// and tested on their own. Settings are read from the application at each use.
#pragma once

#include <list>

#include "geometry/Line.h"

// Trims lines that run on top of each other, then combines touching ends.
// Answers 0.
int MergeCloseKernels(std::list<CSLine>& kernels);
// Thins every kernel; answers how many of them lost points.
int SimplifyKernels(std::list<CSLine>& kernels, int mode);
// Splits kernels at turns sharper than MaxKernelDeflection. Answers the
// number of kernels of the rebuilt list, 0 when no kernel was split up.
int CheckKernels(std::list<CSLine>& kernels);
// Deletes every kernel not longer than leastLength; answers the number kept.
int RemoveShortKernels(std::list<CSLine>& kernels, double leastLength);
// Joins kernels whose ends meet in line; answers the number left.
int CombineKernels(std::list<CSLine>& kernels);
// Extends ends that come close to another kernel onto it; answers the
// number left.
int ConnectKernels(std::list<CSLine>& kernels);
// Cuts short end pieces at shared points; answers the number left.
int TrimKernels(std::list<CSLine>& kernels);
