#!/usr/bin/env python3
"""Exports an encoder folder (config.json and model.safetensors with the tensor names of a BERT
checkpoint, as encoder_runner writes it) to ONNX: the same forward pass as the app's encoder, ending in
the mask-weighted mean of the last hidden states. Inputs input_ids and attention_mask, both int64
[batch, tokens]; output sentence_vector, float32 [batch, hidden].

    export_onnx.py FOLDER OUTPUT.onnx

Needs Debian's python3-torch and python3-onnx (scripts/install-deps.sh --bench)."""

import json
import math
import struct
import sys
from pathlib import Path

import numpy
import onnx
import torch
from torch import nn


def read_safetensors(path):
    data = Path(path).read_bytes()
    (length,) = struct.unpack("<Q", data[:8])
    header = json.loads(data[8:8 + length])
    body = data[8 + length:]
    tensors = {}
    for name, entry in header.items():
        if name == "__metadata__":
            continue
        if entry["dtype"] != "F32":
            sys.exit(f"{name}: only F32 tensors are read, not {entry['dtype']}")
        begin, end = entry["data_offsets"]
        values = numpy.frombuffer(body[begin:end], dtype="<f4").reshape(entry["shape"])
        tensors[name] = torch.from_numpy(values.copy())
    return tensors


class Layer(nn.Module):
    def __init__(self, hidden, heads, intermediate, epsilon):
        super().__init__()
        self.heads = heads
        self.query = nn.Linear(hidden, hidden)
        self.key = nn.Linear(hidden, hidden)
        self.value = nn.Linear(hidden, hidden)
        self.attention_output = nn.Linear(hidden, hidden)
        self.attention_norm = nn.LayerNorm(hidden, eps=epsilon)
        self.intermediate = nn.Linear(hidden, intermediate)
        self.output = nn.Linear(intermediate, hidden)
        self.output_norm = nn.LayerNorm(hidden, eps=epsilon)

    def split_heads(self, states):
        batch, tokens, hidden = states.shape
        return states.view(batch, tokens, self.heads, hidden // self.heads).transpose(1, 2)

    def forward(self, states, mask_bias):
        batch, tokens, hidden = states.shape
        queries = self.split_heads(self.query(states))
        keys = self.split_heads(self.key(states))
        values = self.split_heads(self.value(states))
        scores = torch.matmul(queries, keys.transpose(-1, -2)) / math.sqrt(hidden // self.heads) + mask_bias
        context = torch.matmul(torch.softmax(scores, dim=-1), values).transpose(1, 2).reshape(batch, tokens, hidden)
        states = self.attention_norm(states + self.attention_output(context))
        inner = nn.functional.gelu(self.intermediate(states))
        return self.output_norm(states + self.output(inner))


class Encoder(nn.Module):
    def __init__(self, config):
        super().__init__()
        hidden = config["hidden_size"]
        epsilon = config.get("layer_norm_eps", 1e-12)
        self.word_embeddings = nn.Embedding(config["vocab_size"], hidden)
        self.position_embeddings = nn.Embedding(config["max_position_embeddings"], hidden)
        self.token_type_embeddings = nn.Embedding(config["type_vocab_size"], hidden)
        self.embedding_norm = nn.LayerNorm(hidden, eps=epsilon)
        self.layers = nn.ModuleList(
            Layer(hidden, config["num_attention_heads"], config["intermediate_size"], epsilon)
            for _ in range(config["num_hidden_layers"]))

    def forward(self, input_ids, attention_mask):
        tokens = input_ids.shape[1]
        positions = torch.arange(tokens, dtype=torch.long).unsqueeze(0)
        states = self.word_embeddings(input_ids) + self.position_embeddings(positions) \
            + self.token_type_embeddings.weight[0]
        states = self.embedding_norm(states)
        mask = attention_mask.to(states.dtype)
        mask_bias = ((1.0 - mask) * -1e4)[:, None, None, :]
        for layer in self.layers:
            states = layer(states, mask_bias)
        weights = mask.unsqueeze(-1)
        return (states * weights).sum(dim=1) / weights.sum(dim=1).clamp(min=1e-9)


def load(folder):
    config = json.loads((Path(folder) / "config.json").read_text())
    tensors = read_safetensors(Path(folder) / "model.safetensors")
    encoder = Encoder(config)
    names = {
        "word_embeddings.weight": "embeddings.word_embeddings.weight",
        "position_embeddings.weight": "embeddings.position_embeddings.weight",
        "token_type_embeddings.weight": "embeddings.token_type_embeddings.weight",
        "embedding_norm.weight": "embeddings.LayerNorm.weight",
        "embedding_norm.bias": "embeddings.LayerNorm.bias",
    }
    parts = {
        "query": "attention.self.query", "key": "attention.self.key", "value": "attention.self.value",
        "attention_output": "attention.output.dense", "attention_norm": "attention.output.LayerNorm",
        "intermediate": "intermediate.dense", "output": "output.dense", "output_norm": "output.LayerNorm",
    }
    for index in range(config["num_hidden_layers"]):
        for ours, theirs in parts.items():
            for kind in ("weight", "bias"):
                names[f"layers.{index}.{ours}.{kind}"] = f"encoder.layer.{index}.{theirs}.{kind}"
    encoder.load_state_dict({ours: tensors[theirs] for ours, theirs in names.items()}, strict=True)
    return encoder.eval()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, output = sys.argv[1], sys.argv[2]
    encoder = load(folder)
    example_ids = torch.arange(5, 21, dtype=torch.long).unsqueeze(0)
    example_mask = torch.ones_like(example_ids)
    with torch.no_grad():
        torch.onnx.export(encoder, (example_ids, example_mask), output, opset_version=14,
                          input_names=["input_ids", "attention_mask"], output_names=["sentence_vector"],
                          dynamic_axes={"input_ids": {0: "batch", 1: "tokens"},
                                        "attention_mask": {0: "batch", 1: "tokens"},
                                        "sentence_vector": {0: "batch"}})
    onnx.checker.check_model(onnx.load(output))


if __name__ == "__main__":
    main()
