/*
 * Loads a BERT checkpoint and runs its forward pass on one input at a time. load() reads the
 * sizes, takes each tensor with the shape those sizes demand, and hands the weights to the
 * constructor, which repacks the layers for the matrix products. encode() then sums the embeddings
 * of the attended tokens, passes the rows through the layers and averages them. It writes no
 * member: its working matrices are local and the weights are only read.
 */
#include "BertEncoder.h"

#include "SafetensorsFile.h"
#include "ScaledAttention.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace {

using Matrix = BertEncoder::Matrix;

// Collects the tensors of a checkpoint, remembering the first one that is missing or misshapen.
class TensorTaker {
public:
    // Keeps a reference, so the file must outlive the taker.
    explicit TensorTaker(SafetensorsFile& file) : m_file(file) {}

    Matrix matrix(const QString& name, qint64 rows, qint64 columns) { return take(name, {rows, columns}); }
    BertEncoder::Vector vector(const QString& name, qint64 size)
    {
        // A one-dimensional tensor is expected as a single row. After a failed take the matrix is
        // empty, and the size test keeps row(0) from being asked of it.
        const Matrix values = take(name, {size});
        return values.size() == size ? BertEncoder::Vector(values.row(0)) : BertEncoder::Vector();
    }
    BertEncoder::Linear linear(const QString& name, qint64 outputs, qint64 inputs)
    {
        // Braced initialisation evaluates from left to right, so when both tensors are unusable
        // the weight's error is the one remembered.
        return {matrix(name + QStringLiteral(".weight"), outputs, inputs), vector(name + QStringLiteral(".bias"), outputs)};
    }
    BertEncoder::LayerNorm layerNorm(const QString& name, qint64 size)
    {
        return {vector(name + QStringLiteral(".weight"), size), vector(name + QStringLiteral(".bias"), size)};
    }
    const QString& firstError() const { return m_firstError; }

private:
    Matrix take(const QString& name, const std::vector<qint64>& shape)
    {
        // A failure yields an empty matrix instead of stopping, which lets load() ask for all
        // tensors in a row and test for an error once at the end. Later failures do not replace
        // the first message.
        Result<Matrix> taken = m_file.take(name, shape);
        if (!taken.ok()) {
            if (m_firstError.isEmpty())
                m_firstError = taken.error();
            return {};
        }
        return std::move(taken).value();
    }

    SafetensorsFile& m_file;
    QString m_firstError;
};

}  // namespace

// Packs each layer while the originals still exist, so both copies are in memory until the loop
// ends. The embedding tables and their norm stay in `m_weights`, where encode() reads them.
BertEncoder::BertEncoder(BertConfig config, Weights weights) : m_config(config), m_weights(std::move(weights))
{
    m_layers.reserve(m_weights.layers.size());
    for (Layer& layer : m_weights.layers) {
        PackedLayer packed;
        // The order sets the columns of the product: with a hidden size of 384, a row holds the
        // query in 0 to 383, the key in 384 to 767 and the value in 768 to 1151. Weights and
        // biases must be listed in the same order.
        packed.queryKeyValue = PackedLinear::stacked({&layer.query.weight, &layer.key.weight, &layer.value.weight},
                                                     {&layer.query.bias, &layer.key.bias, &layer.value.bias});
        packed.attentionOutput = PackedLinear(layer.attentionOutput.weight, layer.attentionOutput.bias);
        packed.attentionNorm = layer.attentionNorm;
        packed.intermediate = PackedLinear(layer.intermediate.weight, layer.intermediate.bias);
        packed.output = PackedLinear(layer.output.weight, layer.output.bias);
        packed.outputNorm = layer.outputNorm;
        m_layers.push_back(std::move(packed));
    }
    // The packed copies are all that is used from here on: a model's weights are held once.
    m_weights.layers.clear();
    m_weights.layers.shrink_to_fit();
}

Result<std::unique_ptr<BertEncoder>> BertEncoder::load(const QString& folder)
{
    // The configuration comes first because the shapes of all tensors follow from it.
    const Result<BertConfig> config = BertConfig::read(folder + QStringLiteral("/config.json"));
    if (!config.ok())
        return config.reason();
    const BertConfig& sizes = config.value();
    Result<SafetensorsFile> file = SafetensorsFile::read(folder + QStringLiteral("/model.safetensors"));
    if (!file.ok())
        return file.reason();

    TensorTaker tensors(file.value());
    const qint64 hidden = sizes.hiddenSize;
    Weights weights;
    weights.wordEmbeddings = tensors.matrix(QStringLiteral("embeddings.word_embeddings.weight"), sizes.vocabularySize, hidden);
    weights.positionEmbeddings =
        tensors.matrix(QStringLiteral("embeddings.position_embeddings.weight"), sizes.maxPositions, hidden);
    weights.tokenTypeEmbeddings =
        tensors.matrix(QStringLiteral("embeddings.token_type_embeddings.weight"), sizes.typeVocabularySize, hidden);
    weights.embeddingNorm = tensors.layerNorm(QStringLiteral("embeddings.LayerNorm"), hidden);
    for (int index = 0; index < sizes.layerCount; ++index) {
        const QString prefix = QStringLiteral("encoder.layer.%1.").arg(index);
        Layer layer;
        layer.query = tensors.linear(prefix + QStringLiteral("attention.self.query"), hidden, hidden);
        layer.key = tensors.linear(prefix + QStringLiteral("attention.self.key"), hidden, hidden);
        layer.value = tensors.linear(prefix + QStringLiteral("attention.self.value"), hidden, hidden);
        layer.attentionOutput = tensors.linear(prefix + QStringLiteral("attention.output.dense"), hidden, hidden);
        layer.attentionNorm = tensors.layerNorm(prefix + QStringLiteral("attention.output.LayerNorm"), hidden);
        // Weights are [outputs, inputs], so this one widens from the hidden size to the
        // intermediate size and the `output` one below narrows it back.
        layer.intermediate = tensors.linear(prefix + QStringLiteral("intermediate.dense"), sizes.intermediateSize, hidden);
        layer.output = tensors.linear(prefix + QStringLiteral("output.dense"), hidden, sizes.intermediateSize);
        layer.outputNorm = tensors.layerNorm(prefix + QStringLiteral("output.LayerNorm"), hidden);
        weights.layers.push_back(std::move(layer));
    }
    // Must come before the encoder is built: after a failed take some matrices are empty, and
    // packing or encoding would read beyond them.
    if (!tensors.firstError().isEmpty())
        return Failure {tensors.firstError()};
    return std::make_unique<BertEncoder>(sizes, std::move(weights));
}

std::vector<float> BertEncoder::encode(const std::vector<std::int32_t>& inputIds,
                                       const std::vector<std::int32_t>& attentionMask) const
{
    // Only the attended positions are computed: the others change neither the attended ones' states
    // nor the mean.
    std::vector<int> positions;
    // Stops at the end of the shorter vector. Identifiers at masked positions are not looked at,
    // so padding cannot cause a refusal, whereas one attended identifier or position outside its
    // table refuses the whole input.
    for (size_t position = 0; position < inputIds.size() && position < attentionMask.size(); ++position) {
        if (attentionMask[position] == 0)
            continue;
        if (inputIds[position] < 0 || inputIds[position] >= m_weights.wordEmbeddings.rows()
            || int(position) >= m_weights.positionEmbeddings.rows())
            return {};
        positions.push_back(int(position));
    }
    const int hidden = m_config.hiddenSize;
    // Without this, the mean below would be taken over no rows.
    if (positions.empty())
        return std::vector<float>(size_t(hidden), 0.0f);

    // One row per attended position, not per input position: 10 tokens in an input of 128 give 10
    // rows, which shortens all the work that follows.
    Matrix states(Eigen::Index(positions.size()), hidden);
    for (size_t row = 0; row < positions.size(); ++row) {
        // The row keeps its original position for the embedding: a mask of 1, 0, 1 gives two rows
        // with the position embeddings 0 and 2. The whole input counts as one segment, hence token
        // type 0.
        const int position = positions[row];
        states.row(Eigen::Index(row)) = m_weights.wordEmbeddings.row(inputIds[size_t(position)])
            + m_weights.positionEmbeddings.row(position) + m_weights.tokenTypeEmbeddings.row(0);
    }
    normalizeRows(states, m_weights.embeddingNorm);

    // Made once for all layers: large ones would otherwise come as fresh pages, each layer again.
    Matrix queryKeyValue(states.rows(), 3 * hidden);
    Matrix context(states.rows(), hidden);
    Matrix intermediate(states.rows(), m_config.intermediateSize);
    // Both halves of a layer add their result to `states` and normalise afterwards. Attention has
    // to finish reading `states` before the sum changes it, and the intermediate product reads the
    // already normalised sum. `states` thus carries each layer's result to the next without a
    // copy.
    for (const PackedLayer& layer : m_layers) {
        selfAttention(layer, states, queryKeyValue, context);
        layer.attentionOutput.apply(context, states, PackedLinear::Finish::AddToOutput);
        normalizeRows(states, layer.attentionNorm);
        layer.intermediate.apply(states, intermediate, PackedLinear::Finish::Gelu);
        layer.output.apply(intermediate, states, PackedLinear::Finish::AddToOutput);
        normalizeRows(states, layer.outputNorm);
    }

    // Masked positions have no row, so the plain mean over the rows is already the mask-weighted
    // one: 10 tokens are divided by 10, not by 128.
    const Vector mean = states.colwise().mean();
    return std::vector<float>(mean.data(), mean.data() + mean.size());
}

// No mask is passed on, because encode() has left the masked positions out of `hidden`.
// `queryKeyValue` must already have as many rows as `hidden` and three times its columns.
void BertEncoder::selfAttention(const PackedLayer& layer, const Matrix& hidden, Matrix& queryKeyValue,
                                Matrix& context) const
{
    layer.queryKeyValue.apply(hidden, queryKeyValue, PackedLinear::Finish::Store);
    ScaledAttention::apply(queryKeyValue, m_config.headCount, context);
}

void BertEncoder::normalizeRows(Matrix& rows, const LayerNorm& norm) const
{
    const PanelKernels::Level level = PanelKernels::levelFor(PanelKernels::Instructions::Best);
    // Works in place, one row at a time. The pointer to a row's first value serves for the whole
    // row only because Matrix is row-major, which makes the row's values contiguous.
    for (Eigen::Index row = 0; row < rows.rows(); ++row)
        PanelKernels::normalize(level, rows.row(row).data(), int(rows.cols()), norm.weight.data(), norm.bias.data(),
                                float(m_config.layerNormEpsilon));
}
