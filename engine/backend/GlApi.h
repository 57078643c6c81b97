#pragma once
// The OpenGL (ES 3.0 subset) declarations the renderer uses: desktop GL 3.3 core here, GLES 3 on devices.
#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
