#pragma once

#include "BertConfig.h"
#include "PackedLinear.h"

#include <QString>

#include <Eigen/Core>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// A BERT encoder's forward pass whose output is the mask-weighted mean of the last hidden states: the
// sentence vector of the model the embedding service runs.
class BertEncoder {
public:
    using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    using Vector = Eigen::RowVectorXf;

    struct Linear {
        Matrix weight;  // [outputs, inputs]
        Vector bias;
    };
    struct LayerNorm {
        Vector weight;
        Vector bias;
    };
    struct Layer {
        Linear query, key, value, attentionOutput;
        LayerNorm attentionNorm;
        Linear intermediate, output;
        LayerNorm outputNorm;
    };
    struct Weights {
        Matrix wordEmbeddings, positionEmbeddings, tokenTypeEmbeddings;
        LayerNorm embeddingNorm;
        std::vector<Layer> layers;
    };

    // The layers' weights are laid out for the matrix products once, here; the checkpoint's own layout
    // of them is not kept.
    BertEncoder(BertConfig config, Weights weights);

    // The encoder in `folder`: `config.json` and `model.safetensors` with the tensor names of a
    // BertModel checkpoint; else why it cannot be used.
    static Result<std::unique_ptr<BertEncoder>> load(const QString& folder);

    const BertConfig& config() const { return m_config; }

    // The sentence vector (hidden size values) of one input. Positions whose mask is 0 take no part:
    // nothing attends to them and they are left out of the mean. An input without any position
    // gives zeros; identifiers outside the vocabulary are refused with an empty vector.
    std::vector<float> encode(const std::vector<std::int32_t>& inputIds, const std::vector<std::int32_t>& attentionMask) const;

private:
    struct PackedLayer {
        // Query, key and value side by side: one product over the same input.
        PackedLinear queryKeyValue;
        PackedLinear attentionOutput;
        LayerNorm attentionNorm;
        PackedLinear intermediate;
        PackedLinear output;
        LayerNorm outputNorm;
    };

    // The attention's context of every row of `hidden`, into `context`; `queryKeyValue` is its workspace.
    void selfAttention(const PackedLayer& layer, const Matrix& hidden, Matrix& queryKeyValue, Matrix& context) const;
    void normalizeRows(Matrix& rows, const LayerNorm& norm) const;

    BertConfig m_config;
    Weights m_weights;
    std::vector<PackedLayer> m_layers;
};
