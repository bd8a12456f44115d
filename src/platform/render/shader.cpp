/*
 * Builds a GL program from two shader bodies that carry no version line: each gets the current
 * context's header and is compiled, then both are linked. The first failing stage leaves its log
 * in error_ and frees what was created. program_ changes only once linking succeeds.
 */
#include "platform/render/shader.h"

#include <epoxy/gl.h>

#include "platform/render/gl_context.h"

namespace kestrel {

namespace {
std::string Header(bool fragment) {
  if (GlContext::isGles()) return fragment ? "#version 300 es\nprecision highp float;\n" : "#version 300 es\n";
  return "#version 330 core\n";
}

uint32_t Compile(GLenum kind, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Shader::~Shader() {
  // A program name belongs to the context that made it; after a generation change the number could
  // name another program.
  if (program_ && contextGeneration_ == GlContext::generation()) glDeleteProgram(program_);
}

bool Shader::Build(const char* vertexBody, const char* fragmentBody) {
  error_.clear();
  GLuint vs = Compile(GL_VERTEX_SHADER, Header(false) + vertexBody, error_);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, Header(true) + fragmentBody, error_);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only flagged for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error_ = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  contextGeneration_ = GlContext::generation();
  return true;
}

// Gives -1 for a name that is not an active uniform, which glUniform calls ignore.
int Shader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace kestrel
