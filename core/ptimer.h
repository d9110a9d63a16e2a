/*
 * Prints to stderr the milliseconds since the monotonic nanosecond count in CT_PROBE_T0_NS, if
 * set.
 */
#pragma once
#include <time.h>
#include <cstdio>
#include <cstdlib>
inline void ptMark(const char* what){ const char* t0=getenv("CT_PROBE_T0_NS"); if(!t0) return; timespec t; clock_gettime(CLOCK_MONOTONIC,&t); fprintf(stderr,"  %-12s %.2f\n", what, (t.tv_sec*1e9+t.tv_nsec-atof(t0))/1e6);}
