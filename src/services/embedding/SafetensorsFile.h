#pragma once

#include "Result.h"

#include <QString>

#include <Eigen/Core>

#include <map>
#include <variant>
#include <vector>

// The 32-bit float tensors of a safetensors file: an 8-byte little-endian header length, a JSON header
// naming each tensor's type, shape and byte range, then the data.
class SafetensorsFile {
public:
    using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    struct Tensor {
        std::vector<qint64> shape;
        // Rows are the first dimension; a one-dimensional tensor is one row.
        Matrix values;
    };

    // Every tensor of the file; else why the file cannot be used.
    static Result<SafetensorsFile> read(const QString& path);

    // Hands over the tensor of that name when it has exactly that shape; else why not.
    Result<Matrix> take(const QString& name, const std::vector<qint64>& shape);

private:
    std::map<QString, Tensor> m_tensors;
};
