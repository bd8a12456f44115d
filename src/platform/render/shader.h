#pragma once
// GL programs written once in the common subset of GLSL 3.30 core and GLSL ES 3.00; the
// version header is picked at run time for the current context.
#include <cstdint>
#include <string>

namespace kestrel {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles and links; false with error() set on failure.
  bool Build(const char* vertexBody, const char* fragmentBody);
  uint32_t program() const { return program_; }
  int Uniform(const char* name) const;
  const std::string& error() const { return error_; }

 private:
  uint32_t program_ = 0;
  uint64_t contextGeneration_ = 0;
  std::string error_;
};

}  // namespace kestrel
